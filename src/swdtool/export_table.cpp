#include "export_table.h"

#include <cmath>
#include <unordered_set>

#include "swd_tag_parsers.h"

#include "json.h"
#include "number_text.h"
#include "record_time.h"

namespace wimdesk {

namespace {

using Field = ExportColumn::Field;

std::string integer_text(long long v) { return std::to_string(v); }

// %g text is a JSON number when finite.
std::string json_float(double x) { return std::isfinite(x) ? g_text(x) : json_string(g_text(x)); }

template <typename T, typename Text>
std::string joined(const std::vector<T>& items, Text text, const char* separator, const char* open, const char* close)
{
    std::string out = open;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += text(items[i]);
    }
    return out + close;
}

// With a blank between date and time: both the CSV and the JSON readers of the engines take it
// for a timestamp, where the T form is a string to JSON's.
std::string iso_timestamp_text(const DateTime& t)
{
    std::string text = iso_milliseconds_text(t);
    if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
    return text;
}

// Both formats share this walk: the CSV and JSON spellings of each kind are passed in.
struct Spelling {
    bool json;
    std::string none() const { return json ? "null" : ""; }
    std::string text(const std::string& t) const { return json ? json_string(t) : t; }
    std::string floating(double x) const { return json ? json_float(x) : g_text(x); }
    std::string plain(double x) const { return json ? json_number(x) : number_text(x); }
    // A text the file stored for a number: a JSON number only when it is one.
    std::string stored(const std::string& t) const { return json && !is_json_number(t) ? json_string(t) : t; }
    template <typename T, typename F>
    std::string list(const std::vector<T>& items, F f) const
    {
        return json ? joined(items, f, ",", "[", "]") : joined(items, f, ";", "", "");
    }
};

std::string overload_cell(const OverloadPair& v, Field field, const Spelling& s)
{
    if (field == Field::max) return s.plain(v.max);
    if (field == Field::over) return s.plain(v.over);
    return s.none();
}

std::string group_overloads_cell(const GroupOverloads& v, Field field, const Spelling& s)
{
    if (field == Field::list)
        return s.list(v, [&](const GroupOverload& g) { return g.list ? s.text(*g.list) : s.none(); });
    if (field == Field::max) return s.list(v, [&](const GroupOverload& g) { return s.floating(g.max.value); });
    if (field == Field::over) return s.list(v, [&](const GroupOverload& g) { return s.floating(g.over.value); });
    return s.none();
}

std::string whole_cell(const RecordValue& value, const Spelling& s)
{
    auto floating = [&](Float x) { return s.floating(x.value); };
    auto plain = [&](double x) { return s.plain(x); };
    if (auto v = std::get_if<long long>(&value)) return integer_text(*v);
    if (auto v = std::get_if<Float>(&value)) return floating(*v);
    if (auto v = std::get_if<double>(&value)) return plain(*v);
    if (auto v = std::get_if<DateTime>(&value)) return s.text(format_record_time(*v));
    if (auto v = std::get_if<Text>(&value)) return *v ? s.text(**v) : s.none();
    if (auto v = std::get_if<IntList>(&value)) return s.list(*v, integer_text);
    if (auto v = std::get_if<FloatList>(&value)) return s.list(*v, floating);
    if (auto v = std::get_if<DoubleList>(&value)) return s.list(*v, plain);
    if (auto v = std::get_if<RawFragment>(&value)) return s.text(v->xml);
    return s.none();
}

// The texts stored for the column, when the record kept them and they fit its value.
const std::vector<std::string>* stored_of(const VehicleRecord& record, const RecordValue& value,
                                          const ExportColumn& column)
{
    if (column.field == Field::list || column.field == Field::iso) return nullptr;
    const std::vector<std::string>* texts = record.stored_texts(column.name());
    if (!texts) return nullptr;
    size_t items = 1;
    if (auto v = std::get_if<IntList>(&value)) items = v->size();
    if (auto v = std::get_if<FloatList>(&value)) items = v->size();
    if (auto v = std::get_if<GroupOverloads>(&value)) items = v->size();
    return texts->size() == items ? texts : nullptr;
}

bool is_list(const RecordValue& value)
{
    return std::holds_alternative<IntList>(value) || std::holds_alternative<FloatList>(value) ||
           std::holds_alternative<GroupOverloads>(value);
}

std::string cell(const VehicleRecord& record, const RecordValue& value, const ExportColumn& column, const Spelling& s)
{
    if (const std::vector<std::string>* texts = stored_of(record, value, column)) {
        if (!is_list(value)) return s.stored(texts->front());
        return s.list(*texts, [&](const std::string& t) { return s.stored(t); });
    }
    if (auto v = std::get_if<OverloadPair>(&value)) return overload_cell(*v, column.field, s);
    if (auto v = std::get_if<GroupOverloads>(&value)) return group_overloads_cell(*v, column.field, s);
    if (column.field == Field::iso) {
        if (auto v = std::get_if<DateTime>(&value)) return s.text(iso_timestamp_text(*v));
        return s.none();
    }
    if (column.field != Field::whole) return s.none();
    return whole_cell(value, s);
}

std::vector<ExportColumn> make_columns()
{
    std::vector<ExportColumn> columns;
    for (const KnownKey& k : known_record_keys()) {
        switch (k.shape) {
        case KnownKey::Shape::overload_pair:
            columns.push_back({k.key, Field::max});
            columns.push_back({k.key, Field::over});
            break;
        case KnownKey::Shape::group_overloads:
            columns.push_back({k.key, Field::list});
            columns.push_back({k.key, Field::max});
            columns.push_back({k.key, Field::over});
            break;
        case KnownKey::Shape::timestamp:
            columns.push_back({k.key, Field::whole});
            // readers know no record time text; the ISO form beside it they read as a timestamp
            columns.push_back({k.key, Field::iso});
            break;
        default: columns.push_back({k.key, Field::whole});
        }
    }
    return columns;
}

}  // namespace

std::string ExportColumn::name() const
{
    switch (field) {
    case Field::max: return key + "_max";
    case Field::over: return key + "_over";
    case Field::list: return key + "_list";
    case Field::iso: return key + "__iso";
    case Field::whole: break;
    }
    return key;
}

const std::vector<ExportColumn>& export_columns()
{
    static const std::vector<ExportColumn> columns = make_columns();
    return columns;
}

std::string csv_cell(const VehicleRecord& record, const RecordValue& value, const ExportColumn& column)
{
    return cell(record, value, column, Spelling{false});
}

std::string json_cell(const VehicleRecord& record, const RecordValue& value, const ExportColumn& column)
{
    return cell(record, value, column, Spelling{true});
}

std::string extra_cell(const VehicleRecord& record)
{
    static const std::unordered_set<std::string> known = [] {
        std::unordered_set<std::string> keys;
        for (const ExportColumn& c : export_columns()) keys.insert(c.key);
        return keys;
    }();
    std::string object;
    for (const auto& [key, value] : record) {
        if (known.count(key) && !std::holds_alternative<RawFragment>(value)) continue;
        object += (object.empty() ? "{" : ",") + json_string(key) + ":" +
                  cell(record, value, ExportColumn{key, Field::whole}, Spelling{true});
    }
    return object.empty() ? object : object + "}";
}

bool is_json_number(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    auto digits = [&] {
        const size_t from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < n && text[i] == '-') ++i;
    if (i < n && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n && text[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == n;
}

std::string csv_quote(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace wimdesk
