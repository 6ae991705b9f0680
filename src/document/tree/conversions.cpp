// The one conversion table from stored texts to field values, and its inverse for typed values.
#include <array>

#include "error.h"
#include "number_text.h"
#include "record_time.h"
#include "utilities.h"

namespace wimdesk {

namespace {

// What one cell of the table does with the stored text.
enum class Form {
    Raw,      // the text unchanged
    Number,   // a real number
    Integer,  // a decimal integer
    Date,     // a date-time
    Ms,       // milliseconds since 1970
    NumText,  // a real number written as number text
    Fixed2,   // a real number written with two decimals
};

struct Cell {
    Form form;
    bool scaled;  // the family's unit conversion applies
};

enum class Scale { None, Div981, Mul36 };

struct Family {
    Scale scale;
    std::array<Cell, 8> cells;  // indexed by the operation set bits
};

constexpr Cell RAW{Form::Raw, false};
constexpr Cell N{Form::Number, false};
constexpr Cell NS{Form::Number, true};
constexpr Cell I{Form::Integer, false};
constexpr Cell DATE{Form::Date, false};
constexpr Cell MS{Form::Ms, false};
constexpr Cell TEXTS{Form::NumText, true};
constexpr Cell D2{Form::Fixed2, false};
constexpr Cell D2S{Form::Fixed2, true};

// Columns: no flag, O, C, O+C, F, O+F, C+F, O+C+F (O objectified, C converted, F formatted).
// clang-format off
const Family FAMILY_A{Scale::None,   {RAW, DATE, MS,    MS, RAW, DATE, MS,  MS}};   // wim/ts
const Family FAMILY_B{Scale::None,   {RAW, N,    RAW,   N,  D2,  D2,   D2,  D2}};   // wim/ads...
const Family FAMILY_C{Scale::Div981, {RAW, N,    TEXTS, NS, D2,  N,    D2S, NS}};   // wim/acws..., wim/gvw
const Family FAMILY_D{Scale::Mul36,  {RAW, N,    TEXTS, NS, D2,  N,    D2S, NS}};   // wim/v
const Family FAMILY_E{Scale::None,   {RAW, N,    RAW,   N,  D2,  N,    D2,  N}};    // wim/T, wim/rcs
const Family FAMILY_F{Scale::None,   {RAW, I,    RAW,   I,  RAW, I,    RAW, I}};    // wim/naxles, wim/cls
const Family FAMILY_G{Scale::None,   {RAW, RAW,  RAW,   RAW, RAW, RAW, RAW, RAW}};  // everything else
// clang-format on

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

const Family& family_of(const std::string& tag_path)
{
    if (tag_path == "wim/ts") return FAMILY_A;
    if (contains(tag_path, "wim/ads")) return FAMILY_B;
    if (contains(tag_path, "wim/acws") || tag_path == "wim/gvw") return FAMILY_C;
    if (tag_path == "wim/v") return FAMILY_D;
    if (tag_path == "wim/T" || tag_path == "wim/rcs") return FAMILY_E;
    if (tag_path == "wim/naxles" || tag_path == "wim/cls") return FAMILY_F;
    return FAMILY_G;
}

double apply(Scale scale, double x)
{
    switch (scale) {
    case Scale::Div981: return x / 9.81;
    case Scale::Mul36: return x * 3.6;
    case Scale::None: break;
    }
    return x;
}

FieldValue convert(const Cell& cell, Scale scale, const std::string& text)
{
    switch (cell.form) {
    case Form::Raw: return text;
    case Form::Integer:
        if (auto i = parse_integer(text)) return *i;
        return {};
    case Form::Date:
        if (auto t = parse_record_time(text)) return *t;
        return {};
    case Form::Ms:
        if (auto t = parse_record_time(text)) return milliseconds_since_epoch(*t);
        return {};
    case Form::Number:
    case Form::NumText:
    case Form::Fixed2: break;
    }
    auto x = parse_number(text);
    if (!x) return {};
    double v = cell.scaled ? apply(scale, *x) : *x;
    if (cell.form == Form::NumText) return number_text(v);
    if (cell.form == Form::Fixed2) return fixed2_text(v);
    return v;
}

}  // namespace

Conversion get_conversion_partial(const std::string& tag_path, OpSet ops)
{
    const Family& family = family_of(tag_path);
    Cell cell = family.cells[ops & (OBJECTIFIED | CONVERTED | FORMATTED)];
    Scale scale = family.scale;
    return [cell, scale](const std::string& text) { return convert(cell, scale, text); };
}

KeyForm objectified_form(const std::string& tag_path)
{
    const Family& family = family_of(tag_path);
    const Cell cell = family.cells[OBJECTIFIED];
    if (cell.scaled && family.scale != Scale::None) return KeyForm::Other;
    switch (cell.form) {
    case Form::Raw: return KeyForm::Text;
    case Form::Number: return KeyForm::Real;
    case Form::Integer: return KeyForm::Integer;
    case Form::Date: return KeyForm::Date;
    case Form::Ms:
    case Form::NumText:
    case Form::Fixed2: break;
    }
    return KeyForm::Other;
}

std::optional<std::string> deformat_string(const std::optional<std::string>& value, const std::string& tag_path)
{
    if (!value || value->empty()) return value;
    auto number = [&]() {
        auto x = parse_number(*value);
        if (!x) throw Error("'" + *value + "' is not a number (" + tag_path + ")");
        return *x;
    };
    if (contains(tag_path, "wim/acws") || contains(tag_path, "wim/gvw")) return number_text(number() * 9.81);
    if (contains(tag_path, "wim/ads") || contains(tag_path, "wim/rcs")) return number_text(number());
    if (contains(tag_path, "wim/v")) return number_text(number() / 3.6);
    return value;
}

DateTime getWIMDate(const std::string& text)
{
    if (auto t = parse_record_time(text)) return *t;
    throw Error("'" + text + "' is not a record timestamp");
}

long long getTimeInMs(const std::string& text) { return milliseconds_since_epoch(getWIMDate(text)); }

}  // namespace wimdesk
