// The tables under tests/data that every platform's tests read: rows of tab-separated
// fields, "#" comments and blank lines skipped, the first row a header.
#pragma once

#include <doctest/doctest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testdata {

using Row = std::vector<std::string>;

// The rows below the header of `file`, each checked against the header's width.
inline std::vector<Row> rows(const std::string &file)
{
    std::ifstream in(file);
    REQUIRE_MESSAGE(in.is_open(), "can't read " << file);
    std::vector<Row> found;
    std::size_t columns = 0;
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
            columns = row.size();
            header = false;
            continue;
        }
        REQUIRE_MESSAGE(row.size() == columns, file << ": \"" << line << "\" has " << row.size()
                                                    << " fields, the header " << columns);
        found.push_back(row);
    }
    return found;
}

// texts.tsv: each name to its texts in order, with \r, \n, \t and \\ undone.
inline std::map<std::string, std::vector<std::string>> texts(const std::string &file)
{
    std::map<std::string, std::vector<std::string>> found;
    for (const Row &row : rows(file)) {
        std::string text;
        for (std::size_t i = 0; i < row[1].size(); ++i) {
            if (row[1][i] != '\\' || i + 1 == row[1].size()) {
                text += row[1][i];
                continue;
            }
            switch (row[1][++i]) {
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
                text += '\\';
                text += row[1][i];
            }
        }
        found[row[0]].push_back(text);
    }
    return found;
}

} // namespace testdata
