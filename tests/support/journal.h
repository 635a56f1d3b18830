// A test journal: components and callbacks append lines, tests ask for counts and order.
#pragma once
#include <string>
#include <vector>

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    int count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
    int index(const std::string& s) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
    bool has(const std::string& s) const { return index(s) >= 0; }
};
