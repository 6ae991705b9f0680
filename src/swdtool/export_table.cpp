#include "export_table.h"

#include <cmath>
#include <unordered_set>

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

// Both formats share this walk: the CSV and JSON spellings of each kind are passed in.
struct Spelling {
    bool json;
    std::string none() const { return json ? "null" : ""; }
    std::string text(const std::string& t) const { return json ? json_string(t) : t; }
    std::string floating(double x) const { return json ? json_float(x) : g_text(x); }
    std::string plain(double x) const { return json ? json_number(x) : number_text(x); }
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

std::string cell(const RecordValue& value, const ExportColumn& column, const Spelling& s)
{
    if (auto v = std::get_if<OverloadPair>(&value)) return overload_cell(*v, column.field, s);
    if (auto v = std::get_if<GroupOverloads>(&value)) return group_overloads_cell(*v, column.field, s);
    if (column.field == Field::iso) {
        if (auto v = std::get_if<DateTime>(&value)) return s.text(iso_milliseconds_text(*v));
        return s.none();
    }
    if (column.field != Field::whole) return s.none();
    return whole_cell(value, s);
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

std::vector<ExportColumn> export_columns(const std::vector<VehicleRecord>& records)
{
    std::vector<ExportColumn> columns;
    std::unordered_set<std::string> seen;
    for (const VehicleRecord& record : records) {
        for (const auto& [key, value] : record) {
            if (!seen.insert(key).second) continue;
            if (std::holds_alternative<OverloadPair>(value)) {
                columns.push_back({key, Field::max});
                columns.push_back({key, Field::over});
            } else if (std::holds_alternative<GroupOverloads>(value)) {
                columns.push_back({key, Field::list});
                columns.push_back({key, Field::max});
                columns.push_back({key, Field::over});
            } else {
                columns.push_back({key, Field::whole});
                // readers know no record time text; the ISO form beside it they read as a timestamp
                if (std::holds_alternative<DateTime>(value)) columns.push_back({key, Field::iso});
            }
        }
    }
    return columns;
}

std::string csv_cell(const RecordValue& value, const ExportColumn& column)
{
    return cell(value, column, Spelling{false});
}

std::string json_cell(const RecordValue& value, const ExportColumn& column)
{
    return cell(value, column, Spelling{true});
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
