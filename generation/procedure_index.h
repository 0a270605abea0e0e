#pragma once

// What the way back has found in the source so far, while the texts themselves wait in the
// store: the Sub's text as runs of the store and calls of functions, each function's text or
// why it builds none, and, where no Sub qualifies, why the one read furthest did not. Only
// this index stays in memory.

#include "zeilwerk/extraction_error.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zeilwerk {

class ProcedureIndex {
public:
    // A run of the store, and the lines of the halves of surrogate pairs it begins or ends
    // with (0: none), which the runs around it must complete.
    struct Run {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        std::uint64_t lowAtStart = 0;
        std::uint64_t highAtEnd = 0;
    };
    // A piece of the Sub's text: a run of the store, or a call of a function.
    struct Segment {
        Run run;
        std::string callee; // the function's folded name; empty for a run
        std::string calleeAsWritten; // UTF-8, for a message
        std::uint64_t line = 0; // of the call
    };

    bool subChosen() const { return chosen_.has_value(); }

    // Whether the function of this folded name is still to be read: any before the Sub is
    // chosen, afterwards those it calls.
    bool wantsFunction(const std::string& key) const;

    // The Sub that qualifies, read whole. True when the functions it calls are all read.
    bool chooseSub(std::vector<Segment> segments);

    // A function read whole, its text being `text`, or one that builds no string, for
    // `refusal`. True when it was the last one the Sub wants.
    bool addFunction(const std::string& key, Run text, std::optional<ExtractionError> refusal);

    // A Sub that declared its string first and then did something else: of these, the one
    // read furthest from its header says why no Sub qualifies (the first on a tie).
    void passedBy(const ExtractionError& error, std::uint64_t headerLine);

    // The text, once the source has been read: the Sub's runs in the order of its terms, the
    // functions' in place of their calls. Throws the refusal of a called function, or that a
    // call names none; without a Sub, why there is none: no Sub named `target` (where one is
    // asked for), the one read furthest, or none at all (`lastLine`).
    std::vector<Run> runs(const std::string& target, std::uint64_t lastLine) const;

private:
    struct Function {
        Run text;
        std::optional<ExtractionError> refusal;
    };

    std::optional<std::vector<Segment>> chosen_;
    std::set<std::string> wanted_; // functions the Sub calls that are not read yet
    std::map<std::string, Function> functions_; // by folded name
    std::optional<ExtractionError> furthest_;
    std::uint64_t furthestDistance_ = 0;
};

} // namespace zeilwerk
