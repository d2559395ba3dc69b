/*
 * Writes connections, snapshots, port lists, results and errors as compact JSON text, straight
 * into a string with no document built in between. The append functions add to the end of a
 * caller's string; the functions that return a string start a fresh one and call them. Keys,
 * commas and braces sit in raw literals, so field order is fixed and each value must be appended
 * right after its key. Text values go through `append_json_string`, which does the escaping, and
 * absent optionals become null.
 */
#include "app/json_records.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

#include "text/utf8.hpp"

namespace rx20::app {

namespace {

// U+FFFD in UTF-8, written for a byte that starts no valid sequence.
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

void append_escape(std::string& out, std::uint8_t c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\f': out += "\\f"; return;
        case '\r': out += "\\r"; return;
        default: break;
    }
    constexpr std::string_view digits = "0123456789abcdef";
    out += "\\u00";
    out += digits[c >> 4];
    out += digits[c & 0xF];
}

void append_number(std::string& out, std::uint64_t value) {
    // Twenty characters hold the largest 64-bit value, 18446744073709551615, so `to_chars` cannot
    // run out of room. It writes no terminator, hence the append up to `end`.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void append_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

template <class T>
void append_optional_number(std::string& out, const std::optional<T>& value) {
    if (value) {
        append_number(out, *value);
    } else {
        out += "null";
    }
}

// Bytes become decimal numbers, not text: 0x04 and 0xA2 give `[4,162]`, and no bytes give `[]`.
template <class Bytes>
void append_bytes(std::string& out, const Bytes& bytes) {
    out += '[';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            out += ',';
        }
        append_number(out, bytes[i]);
    }
    out += ']';
}

// `append` runs only on a record that is present, so the record writers need not handle absence.
template <class Record, class Append>
void append_optional_record(std::string& out, const std::optional<Record>& record, Append append) {
    if (record) {
        append(out, *record);
    } else {
        out += "null";
    }
}

template <class Record, class Append>
std::string whole(const Record& record, Append append) {
    std::string out;
    append(out, record);
    return out;
}

// Copies unchanged text in whole runs and stops only where a byte must be rewritten. For `a"b` the
// run `a` is copied at i = 1, the escaped quote follows, `plain_from` becomes 2, and `b` is copied
// after the loop.
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t plain_from = 0;  // start of the bytes not yet copied, which need no escaping
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            // A valid multi-byte sequence stays in the current run and is copied as it is. Length
            // 0 means none starts here, and the byte falls through to be replaced.
            if (const std::size_t length = text::utf8_sequence_length(text, i)) {
                i += length;
                continue;
            }
        }
        out.append(text, plain_from, i - plain_from);
        if (c >= 0x80) {
            out += replacement_character;
        } else {
            append_escape(out, c);
        }
        // Moves on by a single byte, so two stray bytes in a row give two replacement characters.
        plain_from = ++i;
    }
    // `plain_from` equals the size when the last byte was rewritten; `append` accepts that
    // position and adds nothing.
    out.append(text, plain_from);
    out += '"';
}

void append_connection(std::string& out, const device::ConnectionInfo& connection) {
    out += R"({"connected":)";
    append_bool(out, connection.connected);
    out += R"(,"simulation":)";
    append_bool(out, connection.simulation);
    out += R"(,"port":)";
    append_json_string(out, connection.port);
    out += R"(,"baudRate":)";
    append_number(out, connection.baudRate);
    out += R"(,"address":)";
    append_number(out, connection.address);
    out += R"(,"profile":)";
    append_json_string(out, connection.profile);
    out += '}';
}

}  // namespace

// Stands outside the unnamed namespace, so other files can append an entry to a string of their
// own.
void append_log_entry(std::string& out, const device::LogEntry& entry) {
    out += R"({"id":)";
    append_number(out, entry.id);
    out += R"(,"timestamp":)";
    append_number(out, entry.timestamp);
    out += R"(,"direction":)";
    append_json_string(out, entry.direction);
    out += R"(,"command":)";
    append_optional_number(out, entry.command);
    out += R"(,"hex":)";
    append_json_string(out, entry.hex);
    out += R"(,"message":)";
    append_json_string(out, entry.message);
    out += R"(,"level":)";
    append_json_string(out, entry.level);
    out += '}';
}

namespace {

void append_stats(std::string& out, const device::Stats& stats) {
    out += R"({"tx":)";
    append_number(out, stats.tx);
    out += R"(,"rx":)";
    append_number(out, stats.rx);
    out += R"(,"errors":)";
    append_number(out, stats.errors);
    out += '}';
}

void append_card(std::string& out, const device::CardRecord& card) {
    out += R"({"uidHex":)";
    append_json_string(out, card.uidHex);
    out += R"(,"uidRawHex":)";
    append_json_string(out, card.uidRawHex);
    out += R"(,"atqaHex":)";
    append_json_string(out, card.atqaHex);
    out += R"(,"uidDecimal":)";
    append_json_string(out, card.uidDecimal);
    out += R"(,"cardType":)";
    append_json_string(out, card.cardType);
    out += R"(,"data":)";
    // The template argument is spelled out because the bare name `append_bytes` gives the compiler
    // nothing to deduce from. Absent data reads as null, present but empty data as `[]`.
    append_optional_record(out, card.data, append_bytes<device::Bytes>);
    out += R"(,"block":)";
    append_optional_number(out, card.block);
    out += R"(,"timestamp":)";
    append_number(out, card.timestamp);
    out += '}';
}

}  // namespace

// The last five fields are optional but their keys are written regardless, with null for an absent
// value, so the object has the same keys whatever is known.
void append_configuration(std::string& out, const device::DeviceConfiguration& configuration) {
    out += R"({"moduleId":)";
    append_number(out, configuration.moduleId);
    out += R"(,"baudRate":)";
    append_number(out, configuration.baudRate);
    out += R"(,"autoMode":)";
    append_number(out, configuration.autoMode);
    out += R"(,"autoBlock":)";
    append_number(out, configuration.autoBlock);
    out += R"(,"autoInitialValue":)";
    append_bytes(out, configuration.autoInitialValue);
    out += R"(,"keyA":)";
    append_bytes(out, configuration.keyA);
    out += R"(,"keyB":)";
    append_bytes(out, configuration.keyB);
    out += R"(,"resetMs":)";
    append_number(out, configuration.resetMs);
    out += R"(,"antennaGain":)";
    append_number(out, configuration.antennaGain);
    out += R"(,"productMode":)";
    append_optional_number(out, configuration.productMode);
    out += R"(,"rampMs":)";
    append_optional_number(out, configuration.rampMs);
    out += R"(,"startupDelayMs":)";
    append_optional_number(out, configuration.startupDelayMs);
    out += R"(,"initialDutyPercent":)";
    append_optional_number(out, configuration.initialDutyPercent);
    out += R"(,"motorDirection":)";
    append_optional_number(out, configuration.motorDirection);
    out += '}';
}

// The result includes the quotes and is a complete JSON value: `ok` becomes `"ok"`.
std::string json_string(std::string_view text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

std::string connection_json(const device::ConnectionInfo& connection) { return whole(connection, append_connection); }

std::string command_result_json(const device::CommandResult& result) {
    std::string out = R"({"command":)";
    append_number(out, result.command);
    out += R"(,"status":)";
    append_number(out, result.status);
    out += R"(,"data":)";
    append_bytes(out, result.data);
    out += R"(,"message":)";
    append_json_string(out, result.message);
    out += R"(,"card":)";
    append_optional_record(out, result.card, append_card);
    out += '}';
    return out;
}

std::string frame_preview_json(const FramePreview& preview) {
    std::string out = R"({"hex":)";
    append_json_string(out, preview.hex);
    out += R"(,"length":)";
    append_number(out, preview.length);
    out += '}';
    return out;
}

std::string command_error_json(const device::CommandError& error) {
    std::string out = R"({"code":)";
    append_json_string(out, error.code);
    out += R"(,"message":)";
    append_json_string(out, error.message);
    out += '}';
    return out;
}

std::string snapshot_json(const Snapshot& snapshot) {
    std::string out;
    // An estimate that spares reallocations, not a limit: 10 entries reserve 2256 bytes, and
    // longer text simply grows the string.
    out.reserve(256 + 200 * snapshot.logs.size());
    out += R"({"connection":)";
    append_connection(out, snapshot.connection);
    out += R"(,"logs":[)";
    for (std::size_t i = 0; i < snapshot.logs.size(); ++i) {
        if (i != 0) {
            out += ',';
        }
        append_log_entry(out, snapshot.logs[i]);
    }
    // The literal closes the array whether or not the loop ran, so an empty log gives `"logs":[]`.
    out += R"(],"lastCard":)";
    append_optional_record(out, snapshot.lastCard, append_card);
    out += R"(,"stats":)";
    append_stats(out, snapshot.stats);
    out += R"(,"simulationCardPresent":)";
    append_bool(out, snapshot.simulationCardPresent);
    out += R"(,"simulationUid":)";
    append_json_string(out, snapshot.simulationUid);
    out += R"(,"autoMode":)";
    append_optional_number(out, snapshot.autoMode);
    out += R"(,"autoBlock":)";
    append_optional_number(out, snapshot.autoBlock);
    out += R"(,"configuration":)";
    append_optional_record(out, snapshot.configuration, append_configuration);
    out += '}';
    return out;
}

std::string port_list_json(const std::vector<PortInfo>& ports) {
    std::string out = "[";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (i != 0) {
            out += ',';
        }
        out += R"({"name":)";
        append_json_string(out, ports[i].name);
        out += R"(,"kind":)";
        append_json_string(out, ports[i].kind);
        out += R"(,"description":)";
        // An absent description is null, while an empty one is written as `""`.
        if (ports[i].description) {
            append_json_string(out, *ports[i].description);
        } else {
            out += "null";
        }
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace rx20::app
