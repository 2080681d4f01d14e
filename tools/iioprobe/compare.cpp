// SPDX-License-Identifier: GPL-3.0-or-later
// Two runs' answers compared line by line, but for known differences.
#include "probe.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

namespace Probe {

namespace {

// Keeps the pairs in file order, duplicates included, because compare() matches the two runs by
// position. A line without ": " is dropped and takes no position. An empty file that opens leaves
// *ok true.
std::vector<std::pair<std::string, std::string>> answers(const std::string &path, bool *ok)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::ifstream file(path);
    *ok = bool(file);
    std::string line;
    while (std::getline(file, line)) {
        // "#" starts a comment (a recorded file's header); the question ends
        // at the last ": ", as answers hold none.
        if (!line.empty() && line[0] == '#')
            continue;
        // "a: b: 3" gives the question "a: b" and the answer "3"; a line ending in ": " gives an
        // empty answer.
        const size_t at = line.rfind(": ");
        if (at != std::string::npos)
            lines.emplace_back(line.substr(0, at), line.substr(at + 2));
    }
    return lines;
}

// The known differences: one question a line, exactly as the probe prints
// it, or a prefix ending in "*"; "#" starts a comment.
std::vector<std::string> knownList(const std::string &path, bool *ok)
{
    std::vector<std::string> known;
    std::ifstream file(path);
    *ok = bool(file);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        known.push_back(line);
    }
    return known;
}

bool isKnown(const std::vector<std::string> &known, const std::string &question)
{
    for (const std::string &entry : known) {
        if (entry == question)
            return true;
        // The star itself is left out of the comparison: "ab*" matches "ab" and "abc" but not "a".
        // A lone "*" matches every question.
        if (!entry.empty() && entry.back() == '*'
            && question.compare(0, entry.size() - 1, entry, 0, entry.size() - 1) == 0)
            return true;
    }
    return false;
}

} // namespace

// Returns 0 when nothing but known differences turned up, 1 for at least one other difference, and
// 2 when a file cannot be opened.
int compare(const std::string &expectedPath, const std::string &actualPath, const std::string &knownPath)
{
    // ok3 starts true because an empty knownPath skips knownList(), which would otherwise set it.
    bool ok1 = false, ok2 = false, ok3 = true;
    const auto expected = answers(expectedPath, &ok1);
    const auto actual = answers(actualPath, &ok2);
    const auto known = knownPath.empty() ? std::vector<std::string>() : knownList(knownPath, &ok3);
    if (!ok1 || !ok2 || !ok3) {
        std::fprintf(stderr, "iioprobe: cannot read %s\n",
                     (!ok1   ? expectedPath
                      : !ok2 ? actualPath
                             : knownPath)
                         .c_str());
        return 2;
    }
    int same = 0, knownDiffering = 0, differing = 0;
    const size_t count = std::max(expected.size(), actual.size());
    // There is no realignment: with A, B, C expected and A, C actual, B is held against C and C
    // against "(none)", two differences for one missing line.
    for (size_t i = 0; i < count; ++i) {
        const std::string e = i < expected.size() ? expected[i].first + ": " + expected[i].second : "(none)";
        const std::string a = i < actual.size() ? actual[i].first + ": " + actual[i].second : "(none)";
        if (e == a) {
            ++same;
            continue;
        }
        // The bounds are checked before indexing. The known list excuses only another answer to
        // the same question; a missing or shifted question counts as a difference even if listed.
        const bool sameQuestion = i < expected.size() && i < actual.size() && expected[i].first == actual[i].first;
        if (sameQuestion && isKnown(known, expected[i].first)) {
            ++knownDiffering;
            std::printf("known  %s\n       %s\n", e.c_str(), a.c_str());
            continue;
        }
        ++differing;
        std::printf("- %s\n+ %s\n", e.c_str(), a.c_str());
    }
    std::printf("iioprobe: %d answers the same, %d known differences, %d other differences\n", same, knownDiffering,
                differing);
    return differing ? 1 : 0;
}
} // namespace Probe
