#include "swd_tag_generators.h"

#include <charconv>
#include <cstring>

#include "error.h"
#include "number_text.h"
#include "record_time.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

enum class Form {
    element,         // scalar value text (date-times as format_trova_time)
    axle_groups,     // base-35 digit per group count
    comma_integers,  // items joined by ","
    list,            // one item element per value
    pair,            // vol: max, over
    group_list,      // aol: one axgrp per item with list, max, over
    derived,         // computed on reading, never written
};

struct TagForm {
    const char* tag;
    Form form;
    const char* item_tag;
};

constexpr TagForm WIM_FORMS[] = {
    {"axgrps", Form::axle_groups, nullptr},
    {"trace", Form::comma_integers, nullptr},
    {"tyretype", Form::list, "type"},
    {"altclss", Form::list, "cls"},
    {"acws", Form::list, "w"},
    {"abws", Form::list, "w"},
    {"ads", Form::list, "d"},
    {"temps", Form::list, "T"},
    {"sss", Form::list, "s"},
    {"vol", Form::pair, nullptr},
    {"aol", Form::group_list, "axgrp"},
    {"v__kmh", Form::derived, nullptr},
    {"gvw__t", Form::derived, nullptr},
    {"acws__t", Form::derived, nullptr},
};

// lwh and anpr hold scalars only.
constexpr TagForm SCALAR_FORMS[] = {{"", Form::element, nullptr}};

template <size_t N>
const TagForm* find_form(const TagForm (&table)[N], std::string_view tag)
{
    for (const TagForm& t : table)
        if (tag == t.tag) return &t;
    return nullptr;
}

void append_integer(std::string& out, long long v)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

[[noreturn]] void cannot_write(std::string_view tag, const char* expected)
{
    throw Error("Cannot write " + std::string(tag) + ": expected " + expected);
}

template <typename T>
const T& expect(std::string_view tag, const RecordValue& value, const char* what)
{
    if (const T* v = std::get_if<T>(&value)) return *v;
    cannot_write(tag, what);
}

// A value the file could not hold would make a file that nothing reads back.
void refuse_unwritable(std::string_view tag, std::string_view text)
{
    size_t length = 0;
    const size_t at = find_unwritable_character(text, &length);
    if (at == std::string_view::npos) return;
    throw Error("Cannot write " + std::string(tag) + ": it holds the character " +
                escape_controls(text.substr(at, length)) + ", which an XML file cannot hold");
}

// Text with its line feeds and carriage returns replaced.
void append_replacing_line_breaks(std::string& out, std::string_view text, std::string_view lf, std::string_view cr)
{
    for (char c : text) {
        if (c == '\n')
            out += lf;
        else if (c == '\r')
            out += cr;
        else
            out += c;
    }
}

// The end text of the CDATA section, comment or processing instruction that begins `rest`.
std::string_view construct_end(std::string_view rest)
{
    if (rest.substr(0, 9) == "<![CDATA[") return "]]>";
    if (rest.substr(0, 4) == "<!--") return "-->";
    if (rest.substr(0, 2) == "<?") return "?>";
    return {};
}

// The length of the piece that begins `rest`: a construct to its end text, a tag to its ">", or
// character data to the next "<".
size_t piece_length(std::string_view rest, std::string_view end)
{
    const size_t stop = !end.empty() ? rest.find(end) : rest[0] == '<' ? rest.find('>') : rest.find('<');
    if (stop == std::string_view::npos) return rest.size();
    if (!end.empty()) return stop + end.size();
    return rest[0] == '<' ? stop + 1 : stop;
}

// A raw fragment as libxml2 wrote it, with its line breaks made references so that the vehicle
// stays on one line: in character data "&#10;" and "&#13;", inside a tag a blank (which is what
// a line break between attributes means), in a CDATA section the section is closed around the
// reference, in a comment or processing instruction a blank.
void append_fragment_on_one_line(std::string& out, std::string_view xml)
{
    if (xml.find_first_of("\n\r") == std::string_view::npos) {
        out += xml;
        return;
    }
    for (size_t i = 0; i < xml.size();) {
        const std::string_view rest = xml.substr(i);
        const std::string_view end = construct_end(rest);
        const std::string_view piece = rest.substr(0, piece_length(rest, end));
        if (end == "]]>")
            append_replacing_line_breaks(out, piece, "]]>&#10;<![CDATA[", "]]>&#13;<![CDATA[");
        else if (!end.empty() || piece[0] == '<')
            append_replacing_line_breaks(out, piece, " ", " ");
        else
            append_replacing_line_breaks(out, piece, "&#10;", "&#13;");
        i += piece.size();
    }
}

void append_value_text(std::string& out, std::string_view tag, const RecordValue& value)
{
    if (auto v = std::get_if<long long>(&value))
        append_integer(out, *v);
    else if (auto v = std::get_if<Float>(&value))
        out += g_text(v->value);
    else if (auto v = std::get_if<double>(&value))
        out += number_text(*v);
    else if (auto v = std::get_if<DateTime>(&value))
        out += format_record_time(*v);
    else if (auto v = std::get_if<Text>(&value)) {
        if (*v) {
            refuse_unwritable(tag, **v);
            append_escaped_on_one_line(out, **v);
        }
    } else
        cannot_write(tag, "a single value");
}

void open_tag(std::string& out, std::string_view tag)
{
    out += '<';
    out += tag;
    out += '>';
}

void close_tag(std::string& out, std::string_view tag)
{
    out += "</";
    out += tag;
    out += '>';
}

void append_element(std::string& out, std::string_view tag, const RecordValue& value)
{
    open_tag(out, tag);
    append_value_text(out, tag, value);
    close_tag(out, tag);
}

template <typename T>
void append_items(std::string& out, std::string_view list_tag, const std::vector<T>& items)
{
    for (const T& item : items) append_element(out, list_tag, RecordValue(item));
}

void append_list_element(std::string& out, std::string_view tag, std::string_view list_tag, const RecordValue& value)
{
    open_tag(out, tag);
    if (auto v = std::get_if<IntList>(&value))
        append_items(out, list_tag, *v);
    else if (auto v = std::get_if<FloatList>(&value))
        append_items(out, list_tag, *v);
    else if (auto v = std::get_if<DoubleList>(&value))
        append_items(out, list_tag, *v);
    else
        cannot_write(tag, "a list of numbers");
    close_tag(out, tag);
}

void append_dict(std::string& out, std::string_view tag, const VehicleRecord& value)
{
    open_tag(out, tag);
    for (const auto& [key, v] : value) append_element(out, key, v);
    close_tag(out, tag);
}

VehicleRecord group_overload_map(const GroupOverload& item)
{
    return {{"list", item.list}, {"max", item.max}, {"over", item.over}};
}

void append_entry(std::string& out, std::string_view tag, const TagForm* form, const RecordValue& value)
{
    // A raw fragment goes back as the reader captured it, whatever its key.
    if (auto raw = std::get_if<RawFragment>(&value)) {
        refuse_unwritable(tag, raw->xml);
        append_fragment_on_one_line(out, raw->xml);
        return;
    }
    switch (form ? form->form : Form::element) {
    case Form::element: append_element(out, tag, value); break;
    case Form::axle_groups: {
        open_tag(out, tag);
        for (long long n : expect<IntList>(tag, value, "a list of group counts")) {
            if (n < 0 || n > 34)
                throw Error("Cannot write " + std::string(tag) + ": group count " + std::to_string(n) +
                            " is outside 0 to 34");
            out += to_base(n, 35);
        }
        close_tag(out, tag);
        break;
    }
    case Form::comma_integers: {
        open_tag(out, tag);
        const IntList& items = expect<IntList>(tag, value, "a list of integers");
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            append_integer(out, items[i]);
        }
        close_tag(out, tag);
        break;
    }
    case Form::list: append_list_element(out, tag, form->item_tag, value); break;
    case Form::pair: {
        const OverloadPair& pair = expect<OverloadPair>(tag, value, "an overload pair");
        append_dict(out, tag, VehicleRecord{{"max", pair.max}, {"over", pair.over}});
        break;
    }
    case Form::group_list: {
        open_tag(out, tag);
        for (const GroupOverload& item : expect<GroupOverloads>(tag, value, "a list of group overloads"))
            append_dict(out, form->item_tag, group_overload_map(item));
        close_tag(out, tag);
        break;
    }
    case Form::derived: break;
    }
}

template <size_t N>
std::string generate_section(const SectionEntries& entries, const char* section, size_t prefix_length,
                             const TagForm (&table)[N])
{
    if (entries.empty()) return {};
    std::string out;
    open_tag(out, section);
    for (const VehicleRecord::Entry* e : entries) {
        std::string_view tag = std::string_view(e->first).substr(prefix_length);
        append_entry(out, tag, find_form(table, tag), e->second);
    }
    close_tag(out, section);
    return out;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string xml_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

std::string value_text(const RecordValue& value)
{
    std::string out;
    append_value_text(out, "value", value);
    return out;
}

std::string xml_element(std::string_view tag, const RecordValue& value)
{
    std::string out;
    append_element(out, tag, value);
    return out;
}

std::string xml_list_element(std::string_view tag, std::string_view list_tag, const RecordValue& value)
{
    std::string out;
    append_list_element(out, tag, list_tag, value);
    return out;
}

std::string to_base(long long number, int base)
{
    static constexpr char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (base < 2 || base > 36) throw Error("Base " + std::to_string(base) + " is outside 2 to 36");
    if (number < 0)
        throw Error("Cannot write the negative number " + std::to_string(number) + " in base " + std::to_string(base));
    std::string digits;
    do {
        digits.insert(digits.begin(), DIGITS[number % base]);
        number /= base;
    } while (number > 0);
    return digits;
}

std::string xml_dict(std::string_view tag, const VehicleRecord& value)
{
    std::string out;
    append_dict(out, tag, value);
    return out;
}

std::string xml_list_dict(std::string_view tag, std::string_view list_tag, const std::vector<VehicleRecord>& value)
{
    std::string out;
    open_tag(out, tag);
    for (const VehicleRecord& item : value) append_dict(out, list_tag, item);
    close_tag(out, tag);
    return out;
}

std::string format_trova_time(const DateTime& time) { return format_record_time(time); }

std::string generate_xml_wim(const SectionEntries& entries) { return generate_section(entries, "wim", 4, WIM_FORMS); }

std::string generate_xml_lwh(const SectionEntries& entries)
{
    return generate_section(entries, "lwh", 4, SCALAR_FORMS);
}

std::string generate_xml_anpr(const SectionEntries& entries)
{
    return generate_section(entries, "anpr", 5, SCALAR_FORMS);
}

std::string generate_xml_other(const SectionEntries& entries)
{
    if (entries.empty()) return {};
    std::string out = "<other>";
    bool pb_written = false;
    for (const VehicleRecord::Entry* e : entries) {
        std::string_view tag = std::string_view(e->first).substr(6);
        if (!starts_with(tag, "pb_")) {
            append_entry(out, tag, nullptr, e->second);
            continue;
        }
        // All pb fields go into one pb element, where the first of them stands.
        if (pb_written) continue;
        pb_written = true;
        out += "<pb>";
        for (const VehicleRecord::Entry* f : entries) {
            std::string_view field = std::string_view(f->first).substr(6);
            if (starts_with(field, "pb_")) append_entry(out, field.substr(3), nullptr, f->second);
        }
        out += "</pb>";
    }
    return out + "</other>";
}

std::string generate_xml_vehicle(const VehicleRecord& vehicle)
{
    SectionEntries wim, lwh, anpr, other, outside;
    for (const VehicleRecord::Entry& e : vehicle) {
        if (starts_with(e.first, "wim_"))
            wim.push_back(&e);
        else if (starts_with(e.first, "lwh_"))
            lwh.push_back(&e);
        else if (starts_with(e.first, "anpr_"))
            anpr.push_back(&e);
        else if (starts_with(e.first, "other_"))
            other.push_back(&e);
        else
            outside.push_back(&e);
    }
    std::string out = "<vehicle>" + generate_xml_wim(wim) + generate_xml_lwh(lwh) + generate_xml_anpr(anpr) +
                      generate_xml_other(other);
    // The vehicle's own unknown elements follow the sections: the sections' order is fixed, and
    // these have no place among them.
    for (const VehicleRecord::Entry* e : outside) {
        expect<RawFragment>(e->first, e->second, "the XML of an element");
        append_entry(out, e->first, nullptr, e->second);
    }
    return out + "</vehicle>";
}

}  // namespace wimdesk
