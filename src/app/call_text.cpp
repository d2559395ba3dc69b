/*
 * Turns the text of a call into a JSON document in three steps: refuse text over the byte bound,
 * rewrite unpaired surrogate escapes, then parse through a builder that counts values and open
 * containers. The builder forwards parser events to nlohmann's DOM builder, and an event that
 * returns false ends the parse. Its counters then tell which bound was broken.
 */
#include "app/call_text.hpp"

#include <optional>
#include <string>

namespace rx20::app {

namespace {

// Six characters, as long as the escape it replaces, so mending never changes the length of the
// text.
constexpr std::string_view replacement_escape = "\\ufffd";

// The value of one hexadecimal digit, or nullopt.
std::optional<unsigned> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return std::nullopt;
}

// The code unit of the \uXXXX escape at `at`, if one is there.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
    // The length is tested first, so each index read stays inside the text; an escape cut short at
    // the end counts as none.
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return std::nullopt;
    }
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const auto digit = hex_digit(text[i]);
        if (!digit) {
            return std::nullopt;
        }
        unit = unit * 16 + *digit;
    }
    return unit;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// `text` with each unpaired surrogate escape replaced by \ufffd; nullopt when there is none. A
// backslash occurs only inside strings of valid JSON, and each escape is stepped over whole, so an
// escaped backslash followed by "u" is never taken for an escape.
std::optional<std::string> without_lone_surrogates(std::string_view text) {
    std::optional<std::string> mended;
    std::size_t copied = 0;
    for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
        const auto unit = escaped_unit(text, at);
        if (!unit) {
            at += 2;
            continue;
        }
        if (is_high_surrogate(*unit)) {
            const auto next = escaped_unit(text, at + 6);
            if (next && is_low_surrogate(*next)) {
                at += 12;
                continue;
            }
        } else if (!is_low_surrogate(*unit)) {
            at += 6;
            continue;
        }
        // The copy is made at the first lone surrogate, so text without one costs only the scan.
        if (!mended) {
            mended.emplace();
            mended->reserve(text.size());
        }
        mended->append(text.substr(copied, at - copied)).append(replacement_escape);
        at += 6;
        copied = at;
    }
    if (mended) {
        mended->append(text.substr(copied));
    }
    return mended;
}

// The document builder with bounds on nesting and on the number of values: opening one level too
// many, or one value too many, ends the parse before that value is built.
template <class Json>
class BoundedBuilder {
public:
    explicit BoundedBuilder(Json& result) : builder_(result, false) {}

    bool null() { return counted() && builder_.null(); }
    bool boolean(bool value) { return counted() && builder_.boolean(value); }
    bool number_integer(typename Json::number_integer_t value) {
        return counted() && builder_.number_integer(value);
    }
    bool number_unsigned(typename Json::number_unsigned_t value) {
        return counted() && builder_.number_unsigned(value);
    }
    bool number_float(typename Json::number_float_t value, const typename Json::string_t& text) {
        return counted() && builder_.number_float(value, text);
    }
    bool string(typename Json::string_t& value) { return counted() && builder_.string(value); }
    bool binary(typename Json::binary_t& value) { return counted() && builder_.binary(value); }
    bool key(typename Json::string_t& value) { return builder_.key(value); }
    bool start_object(std::size_t size) { return counted() && open() && builder_.start_object(size); }
    bool start_array(std::size_t size) { return counted() && open() && builder_.start_array(size); }
    bool end_object() { return close() && builder_.end_object(); }
    bool end_array() { return close() && builder_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return builder_.parse_error(position, token, error);
    }

    [[nodiscard]] bool too_deep() const { return too_deep_; }
    [[nodiscard]] bool too_many_values() const { return values_ > max_call_values; }
    [[nodiscard]] bool errored() const { return builder_.is_errored(); }

private:
    // Value 65536 passes; the next one leaves `values_` above the bound, which is what
    // `too_many_values` reads.
    bool counted() { return ++values_ <= max_call_values; }
    bool open() {
        // The 64th open level is accepted and the 65th sets the flag. The parse ends there, so no
        // later opening overwrites it.
        too_deep_ = ++depth_ > max_call_depth;
        return !too_deep_;
    }
    bool close() {
        --depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    std::size_t depth_ = 0;
    std::size_t values_ = 0;
    bool too_deep_ = false;
};

}  // namespace

template <class Json>
std::expected<Json, CallTextFault> parse_call_text(std::string_view text) {
    if (text.size() > max_call_bytes) {
        return std::unexpected(CallTextFault::too_large);
    }
    const auto mended = without_lone_surrogates(text);
    // `input` may view the characters `mended` owns, so `mended` has to outlive the parse.
    const std::string_view input = mended ? std::string_view{*mended} : text;
    Json result;
    BoundedBuilder<Json> builder(result);
    // The last argument makes the parse strict: anything but whitespace after the value is a
    // fault.
    const bool parsed = Json::sax_parse(input, &builder, nlohmann::json::input_format_t::json, true);
    // The bounds are asked about first, because breaking one also makes `parsed` false and would
    // otherwise read as `not_json`.
    if (builder.too_deep()) {
        return std::unexpected(CallTextFault::too_deep);
    }
    if (builder.too_many_values()) {
        return std::unexpected(CallTextFault::too_many_values);
    }
    if (!parsed || builder.errored()) {
        return std::unexpected(CallTextFault::not_json);
    }
    return result;
}

// The template's body is visible only here, so these two document types are the ones that link.
template std::expected<nlohmann::json, CallTextFault> parse_call_text(std::string_view);
template std::expected<nlohmann::ordered_json, CallTextFault> parse_call_text(std::string_view);

}  // namespace rx20::app
