/*
 * Pins how JSON arguments become command requests and device configurations, and the exact wording
 * when they do not. The success tests feed object and array forms to the deserializers and compare
 * whole structs, defaults included; the fault tests run tables of JSON text against expected
 * messages. The last test goes one level up, to read_argument, which picks one key out of a call's
 * arguments and puts the key and the command in front of the reader's message.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/argument_readers.hpp"

namespace rx20::app {
namespace {

const std::string full_config =
    R"({"port":"/dev/ttyUSB0","baudRate":115200,"address":1,"timeoutMs":800,"simulation":false,)"
    R"("simulationProductMode":1,"profile":"full"})";

TEST(ArgumentReaders, RequestDefaultsAndForms) {
    auto request = deserialize_command_request(Json::parse(R"({"command":16,"parameters":[]})"));
    // Stops the test when the read failed, because the comparison after it dereferences the
    // result.
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(*request, (device::CommandRequest{16, {}, false}));

    // The array form gives the fields by position: command, parameters, confirmation. 255 is the
    // largest value a u8 takes.
    request = deserialize_command_request(Json::parse(R"([18,[3,255],true])"));
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(*request, (device::CommandRequest{18, {3, 255}, true}));

    // Keys match by exact case and unknown ones are skipped: `Command` with 1 and `x` have no
    // effect, so the command is 17.
    request = deserialize_command_request(Json::parse(R"({"parameters":[0],"Command":1,"command":17,"x":null})"));
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(*request, (device::CommandRequest{17, {0}, false}));

    // -0 is an integer without fraction or exponent whose value is 0
    request = deserialize_command_request(Json::parse(R"({"command":-0,"parameters":[-0,1]})"));
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(*request, (device::CommandRequest{0, {0, 1}, false}));
}

TEST(ArgumentReaders, ConfigDefaultsAndForms) {
    auto config = deserialize_config(Json::parse(full_config));
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(*config, (device::Config{"/dev/ttyUSB0", 115200, 1, 800, false, 1, "full"}));

    // Strings are kept as sent: the spaces around the port and the upper-case profile pass
    // through. The product mode is left out and becomes 0.
    config = deserialize_config(Json::parse(R"({"port":" x ","baudRate":9600,"address":0,"timeoutMs":0,)"
                                            R"("simulation":true,"extra":[1],"profile":"FULL"})"));
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(*config, (device::Config{" x ", 9600, 0, 0, true, 0, "FULL"}));

    // Five elements are enough in the array form; the product mode and the profile fall back to 0
    // and `current`. The timeout is 2^64 - 1, the largest u64.
    config = deserialize_config(Json::parse(R"(["COM3",115200,5,18446744073709551615,true])"));
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(*config, (device::Config{"COM3", 115200, 5, 18446744073709551615u, true, 0, "current"}));

    config = deserialize_config(Json::parse(R"(["COM3",115200,5,100,true,1])"));
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->simulationProductMode, 1);
    EXPECT_EQ(config->profile, "current");
}

// One input to be refused and its full message. The text itself must be valid JSON, since it is
// parsed before the reader sees it.
struct Fault {
    const char* json;
    const char* fault;
};

TEST(ArgumentReaders, RequestFaults) {
    // A number written with a fraction or an exponent counts as floating point even when its value
    // is whole, so 16.0 and 1e1 are refused, the latter shown as 10.0. Arrays are read element by
    // element: `["16"]` fails on the type of its first element, while `[16]` gets past it and
    // fails on the length.
    const Fault faults[] = {
        {R"({"command":256,"parameters":[]})", "invalid value: integer `256`, expected u8"},
        {R"({"command":-1,"parameters":[]})", "invalid value: integer `-1`, expected u8"},
        {R"({"command":16.5,"parameters":[]})", "invalid type: floating-point number `16.5`, expected u8"},
        {R"({"command":16.0,"parameters":[]})", "invalid type: floating-point number `16.0`, expected u8"},
        {R"({"command":1e1,"parameters":[]})", "invalid type: floating-point number `10.0`, expected u8"},
        {R"({"command":"16","parameters":[]})", R"(invalid type: string "16", expected u8)"},
        {R"({"command":16,"parameters":[1,2,300]})", "invalid value: integer `300`, expected u8"},
        {R"({"command":16,"parameters":"7F 03"})", R"(invalid type: string "7F 03", expected an array of u8)"},
        {R"({"command":16,"parameters":[null]})", "invalid type: null, expected u8"},
        {R"({"command":16,"parameters":[],"confirmedWrite":null})", "invalid type: null, expected a boolean"},
        {R"({"command":16,"parameters":[],"confirmedWrite":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"parameters":[]})", "missing field `command`"},
        {R"({"command":16})", "missing field `parameters`"},
        {R"({})", "missing field `command`"},
        // members are read in byte order of their keys: a bad value wins over a missing field
        {R"({"parameters":[],"confirmedWrite":"yes"})", R"(invalid type: string "yes", expected a boolean)"},
        {R"([16])", "invalid length 1, expected struct CommandRequest with 3 elements"},
        {R"(["16"])", R"(invalid type: string "16", expected u8)"},
        {R"([16,[],false,0])", "invalid length 4, expected fewer elements in array"},
        {R"([16,[],null])", "invalid type: null, expected a boolean"},
        {R"(null)", "invalid type: null, expected struct CommandRequest"},
        {R"("16")", R"(invalid type: string "16", expected struct CommandRequest)"},
        {R"(16)", "invalid type: integer `16`, expected struct CommandRequest"},
    };
    for (const Fault& f : faults) {
        auto request = deserialize_command_request(Json::parse(f.json));
        // An accepted input ends the test here, because error() may only be read from a failed
        // result; the JSON text tells which row it was.
        ASSERT_FALSE(request) << f.json;
        EXPECT_EQ(request.error(), f.fault) << f.json;
    }
}

TEST(ArgumentReaders, ConfigFaults) {
    // The range follows the field: 300 is too large for the u8 address, and 4294967296, which is
    // 2^32, for the u32 baud rate. 2^64 fits no integer type of the parser and arrives as a
    // floating-point number, hence a type fault for `timeoutMs`. A bad address is reported even
    // when the fields before it are missing.
    const Fault faults[] = {
        {R"({"address":1,"timeoutMs":100,"simulation":true})", "missing field `port`"},
        {R"({"port":"a","address":1,"timeoutMs":100,"simulation":true})", "missing field `baudRate`"},
        {R"({"port":"a","baudRate":1,"address":300,"timeoutMs":100,"simulation":true})",
         "invalid value: integer `300`, expected u8"},
        {R"({"address":300})", "invalid value: integer `300`, expected u8"},
        {R"({"port":"a","BaudRate":115200,"address":1,"timeoutMs":100,"simulation":true})",
         "missing field `baudRate`"},
        {R"({"port":"a","baudRate":4294967296,"address":1,"timeoutMs":100,"simulation":true})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"port":"a","baudRate":1,"address":1,"timeoutMs":18446744073709551616,"simulation":true})",
         "invalid type: floating-point number `1.8446744073709552e+19`, expected u64"},
        {R"({"port":"a","baudRate":1,"address":1,"timeoutMs":100,"simulation":"true"})",
         R"(invalid type: string "true", expected a boolean)"},
        {R"({"port":"a","baudRate":1,"address":1,"timeoutMs":100,"simulation":true,"profile":null})",
         "invalid type: null, expected a string"},
        {R"({"port":5,"baudRate":1,"address":1,"timeoutMs":100,"simulation":true})",
         "invalid type: integer `5`, expected a string"},
        {R"(["a",115200,1,100])", "invalid length 4, expected struct Config with 7 elements"},
        {R"(["a",115200,1,100,true,0,"current",1])", "invalid length 8, expected fewer elements in array"},
        {R"([1,115200])", "invalid type: integer `1`, expected a string"},
        {R"(true)", "invalid type: boolean `true`, expected struct Config"},
    };
    for (const Fault& f : faults) {
        auto config = deserialize_config(Json::parse(f.json));
        ASSERT_FALSE(config) << f.json;
        EXPECT_EQ(config.error(), f.fault) << f.json;
    }
}

TEST(ArgumentReaders, ArgumentRejectionNamesKeyAndCommand) {
    auto present = read_argument("set_simulation_card", Json::parse(R"({"present":"true"})"), "present", read_bool);
    ASSERT_FALSE(present);
    EXPECT_EQ(present.error(),
              R"(Invalid argument `present` for command set_simulation_card: invalid type: string "true", )"
              R"(expected a boolean)");

    // An empty object, null, an array with the key one level down and a key in another case all
    // count as a missing key and give the same message.
    for (const char* arguments : {R"({})", R"(null)", R"([{"config":1}])", R"({"Config":{}})"}) {
        auto config = read_argument("connect_device", Json::parse(arguments), "config", deserialize_config);
        ASSERT_FALSE(config) << arguments;
        EXPECT_EQ(config.error(),
                  "Invalid argument `config` for command connect_device: command connect_device needs the key `config`");
    }

    // Only the named key is read; `content` beside it does not matter.
    auto filename = read_argument("save_log_export", Json::parse(R"({"filename":"a.log","content":"x"})"), "filename",
                                  read_text);
    ASSERT_TRUE(filename);
    EXPECT_EQ(*filename, "a.log");
}

}  // namespace
}  // namespace rx20::app
