// The tables under tests/data that every platform's tests read, by the rules that the Python
// and JavaScript readers follow too: rows of tab-separated fields; "#" comments and blank lines
// skipped; the first other line names exactly the columns the reader asks for; every row has
// that many fields; \r, \n, \t and \\ are the only escapes; in a keyed table the first field
// names its row once. A table that breaks one throws, whichever test framework calls it.
#pragma once

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testdata {

using Row = std::vector<std::string>;

class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline std::string joined(const Row &fields)
{
    std::string line;
    for (const std::string &field : fields)
        line += (line.empty() ? "" : "\t") + field;
    return line;
}

// `field` with its escapes undone.
inline std::string unescape(const std::string &field, const std::string &table)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        const char escape = i + 1 < field.size() ? field[++i] : '\0';
        switch (escape) {
        case 'r':
            text += '\r';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            throw TableError(table + ": unknown escape \\" + std::string(escape ? 1 : 0, escape) +
                             " in \"" + field + "\"");
        }
    }
    return text;
}

// The rows below the header of the table read from `in`, called `table` in what it throws.
inline std::vector<Row> rows(std::istream &in, const std::string &table, const Row &columns)
{
    std::vector<Row> found;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        Row row;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            row.push_back(field);
        if (line.back() == '\t')
            row.emplace_back();
        if (header) {
            if (row != columns)
                throw TableError(table + ": the header is \"" + line + "\", expected \"" +
                                 joined(columns) + "\"");
            header = false;
            continue;
        }
        if (row.size() != columns.size())
            throw TableError(table + ": \"" + line + "\" has " + std::to_string(row.size()) +
                             " fields, the header " + std::to_string(columns.size()));
        for (std::string &field : row)
            field = unescape(field, table);
        found.push_back(row);
    }
    if (header)
        throw TableError(table + ": no header");
    return found;
}

// The same, from a file.
inline std::vector<Row> rows(const std::string &file, const Row &columns)
{
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        throw TableError("can't read " + file);
    return rows(in, file, columns);
}

// The rows of a keyed table, whose first column names each row once.
inline std::vector<Row> keyed(std::vector<Row> found, const std::string &table)
{
    std::set<std::string> names;
    for (const Row &row : found) {
        if (!names.insert(row.at(0)).second)
            throw TableError(table + ": \"" + row[0] + "\" names two rows");
    }
    return found;
}

// texts.tsv: each name to its texts in order. A name on several rows is a list.
inline std::map<std::string, std::vector<std::string>> texts(const std::string &file)
{
    std::map<std::string, std::vector<std::string>> found;
    for (const Row &row : rows(file, {"name", "text"}))
        found[row[0]].push_back(row[1]);
    return found;
}

struct Title {
    std::string path;
    std::string title;
};

// titles.tsv: the application title that each program file gives.
inline std::vector<Title> titles(const std::string &file)
{
    std::vector<Title> found;
    for (const Row &row : keyed(rows(file, {"path", "title"}), file))
        found.push_back({row[0], row[1]});
    return found;
}

} // namespace testdata
