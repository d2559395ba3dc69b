/*
 * Turns JSON values into typed records, or into a text saying why they do not fit. Each record
 * type has a constant table of fields, and one generic reader walks that table for both the object
 * and the array form. It starts from a record holding the defaults and lets each table entry check
 * and store one value. The first fault ends the reading and is passed up unchanged, so a partly
 * filled record never reaches the caller.
 */
#include "app/argument_readers.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <vector>

namespace rx20::app {

namespace {

// Describes the value for fault texts, quoting scalars but naming arrays and objects by kind only,
// which keeps the text short. dump() already puts strings in quotes and escapes them, so they get
// no backticks.
std::string found_kind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "boolean `" + value.dump() + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
        case Json::value_t::number_float: return "floating-point number `" + value.dump() + "`";
        case Json::value_t::string: return "string " + value.dump();
        case Json::value_t::array: return "array";
        default: return "object";
    }
}

std::string invalid_type(const Json& value, std::string_view expected) {
    return "invalid type: " + found_kind(value) + ", expected " + std::string(expected);
}

// Only for values that are integers, since the text says so without looking at the kind.
std::string invalid_value(const Json& value, std::string_view expected) {
    return "invalid value: integer `" + value.dump() + "`, expected " + std::string(expected);
}

// Integers only: 16.0 and 1e1 are floating-point numbers to the parser and are refused as such.
// The parser keeps -0 as a signed integer; its value, 0, is in range.
Read<std::uint64_t> read_unsigned(const Json& value, std::uint64_t max, std::string_view expected) {
    // Must come before the other branches: a signed zero would otherwise reach the refusal of
    // negative numbers below.
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() == 0) {
        return 0;
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > max) {
            return std::unexpected(invalid_value(value, expected));
        }
        return number;
    }
    // The parser stores non-negative integers as unsigned, so a parsed integer that gets here is
    // negative. One too large for 64 bits is parsed as floating-point and ends in the type fault
    // instead.
    if (value.is_number_integer()) {
        return std::unexpected(invalid_value(value, expected));
    }
    return std::unexpected(invalid_type(value, expected));
}

// Uses the largest value of T as the bound, so the cast cannot lose bits. For u8, 255 passes and
// 256 gives "invalid value: integer `256`, expected u8".
template <class T>
Read<T> read_narrow(const Json& value, std::string_view expected) {
    Read<std::uint64_t> number = read_unsigned(value, std::numeric_limits<T>::max(), expected);
    if (!number) {
        return std::unexpected(std::move(number.error()));
    }
    return static_cast<T>(*number);
}

// A plain function pointer is enough because the table lambdas capture nothing, and it lets the
// tables be constexpr.
template <class Record>
using FieldReader = std::expected<void, std::string> (*)(const Json&, Record&);

// One row of a record's table. Its position matters as well, since the array form matches elements
// to rows by index.
template <class Record>
struct Field {
    std::string_view key;
    bool required;
    FieldReader<Record> read;
};

// Joins a typed reader to a record member, so that table entries with different value types share
// one signature. The target is left untouched on a fault.
template <class T>
std::expected<void, std::string> assign(Read<T> read, T& target) {
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    target = std::move(*read);
    return {};
}

// The record arrives with its defaults and is changed in place. A key that matches no row is
// passed over, and an optional field without a key keeps its default.
template <class Record>
Read<Record> read_object(const Json& object, Record record, std::span<const Field<Record>> fields) {
    std::vector<bool> seen(fields.size());
    for (const auto& [key, value] : object.items()) {  // std::map order: ascending bytes
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].key != key) {
                continue;
            }
            if (auto read = fields[i].read(value, record); !read) {
                return std::unexpected(std::move(read.error()));
            }
            seen[i] = true;
        }
    }
    // Runs only after every present value has been read. When several required fields are absent,
    // the first in table order is named.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].required && !seen[i]) {
            return std::unexpected("missing field `" + std::string(fields[i].key) + "`");
        }
    }
    return record;
}

// Fills fields by position. Elements are read before the length is judged, so a bad element is
// reported even when the length is wrong too.
template <class Record>
Read<Record> read_array(const Json& array, Record record, std::span<const Field<Record>> fields,
                        std::string_view name) {
    const std::size_t length = array.size();
    for (std::size_t i = 0; i < fields.size() && i < length; ++i) {
        if (auto read = fields[i].read(array[i], record); !read) {
            return std::unexpected(std::move(read.error()));
        }
    }
    // Counting required fields gives the minimum length only because they come before the optional
    // ones in both tables. For Config that is 5 of 7: four elements are refused, five or six leave
    // the rest at their defaults, and eight are too many.
    const std::size_t required = static_cast<std::size_t>(
        std::count_if(fields.begin(), fields.end(), [](const Field<Record>& field) { return field.required; }));
    if (length < required) {
        return std::unexpected("invalid length " + std::to_string(length) + ", expected " + std::string(name) +
                               " with " + std::to_string(fields.size()) + " elements");
    }
    if (length > fields.size()) {
        return std::unexpected("invalid length " + std::to_string(length) + ", expected fewer elements in array");
    }
    return record;
}

// The name serves both as the expected kind in a type fault and as the record's name in a length
// fault.
template <class Record>
Read<Record> read_struct(const Json& value, Record start, std::span<const Field<Record>> fields,
                         std::string_view name) {
    if (value.is_object()) {
        return read_object(value, std::move(start), fields);
    }
    if (value.is_array()) {
        return read_array(value, std::move(start), fields, name);
    }
    return std::unexpected(invalid_type(value, name));
}

Read<std::uint8_t> read_u8(const Json& value) { return read_narrow<std::uint8_t>(value, "u8"); }

Read<std::uint32_t> read_u32(const Json& value) { return read_narrow<std::uint32_t>(value, "u32"); }

Read<std::uint64_t> read_u64(const Json& value) {
    return read_unsigned(value, std::numeric_limits<std::uint64_t>::max(), "u64");
}

// An empty array gives an empty vector. The first element that is not a u8 ends the reading, and
// its fault does not tell the index.
Read<protocol::Bytes> read_byte_vector(const Json& value) {
    if (!value.is_array()) {
        return std::unexpected(invalid_type(value, "an array of u8"));
    }
    protocol::Bytes bytes;
    bytes.reserve(value.size());
    for (const Json& element : value) {
        Read<std::uint8_t> byte = read_u8(element);
        if (!byte) {
            return std::unexpected(std::move(byte.error()));
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

std::string default_profile() { return "current"; }

// Row order is part of the accepted input, because it sets the element order of the array form. A
// new optional field belongs at the end, and a required one must stay before the optional rows.
constexpr std::array<Field<device::Config>, 7> config_fields{{
    {"port", true, [](const Json& v, device::Config& c) { return assign(read_text(v), c.port); }},
    {"baudRate", true, [](const Json& v, device::Config& c) { return assign(read_u32(v), c.baudRate); }},
    {"address", true, [](const Json& v, device::Config& c) { return assign(read_u8(v), c.address); }},
    {"timeoutMs", true, [](const Json& v, device::Config& c) { return assign(read_u64(v), c.timeoutMs); }},
    {"simulation", true, [](const Json& v, device::Config& c) { return assign(read_bool(v), c.simulation); }},
    {"simulationProductMode", false,
     [](const Json& v, device::Config& c) { return assign(read_u8(v), c.simulationProductMode); }},
    {"profile", false, [](const Json& v, device::Config& c) { return assign(read_text(v), c.profile); }},
}};

// The same ordering rule holds here: an array of two elements is accepted and leaves
// confirmedWrite at its default.
constexpr std::array<Field<device::CommandRequest>, 3> request_fields{{
    {"command", true,
     [](const Json& v, device::CommandRequest& r) { return assign(read_u8(v), r.command); }},
    {"parameters", true,
     [](const Json& v, device::CommandRequest& r) { return assign(read_byte_vector(v), r.parameters); }},
    {"confirmedWrite", false,
     [](const Json& v, device::CommandRequest& r) { return assign(read_bool(v), r.confirmedWrite); }},
}};

}  // namespace

Read<bool> read_bool(const Json& value) {
    if (!value.is_boolean()) {
        return std::unexpected(invalid_type(value, "a boolean"));
    }
    return value.get<bool>();
}

Read<std::string> read_text(const Json& value) {
    if (!value.is_string()) {
        return std::unexpected(invalid_type(value, "a string"));
    }
    return value.get<std::string>();
}

Read<device::Config> deserialize_config(const Json& value) {
    device::Config start;
    // These two fields are optional in the table, so the values set here are what a caller gets by
    // leaving them out.
    start.simulationProductMode = 0;
    start.profile = default_profile();
    return read_struct<device::Config>(value, std::move(start), config_fields, "struct Config");
}

// Starts from a value-initialised request, so an omitted confirmedWrite keeps the default of the
// struct.
Read<device::CommandRequest> deserialize_command_request(const Json& value) {
    return read_struct<device::CommandRequest>(value, device::CommandRequest{}, request_fields,
                                               "struct CommandRequest");
}

}  // namespace rx20::app
