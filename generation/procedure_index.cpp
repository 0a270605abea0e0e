/*
 * Keeps the bookkeeping for one Sub and the functions it calls while the source is read. chooseSub
 * fixes the Sub's segments and puts each callee not yet read into wanted_, addFunction stores a
 * function's run or refusal and takes it out of wanted_, and runs puts the text together once
 * reading has ended. Until a Sub is chosen, every function not yet stored is wanted, since the Sub
 * may call any of them.
 */
#include "procedure_index.h"

namespace zeilwerk {

using Why = ExtractionError::Why;

bool ProcedureIndex::wantsFunction(const std::string& key) const
{
    return !functions_.contains(key) && (!chosen_ || wanted_.contains(key));
}

bool ProcedureIndex::chooseSub(std::vector<Segment> segments)
{
    chosen_ = std::move(segments);
    for (const Segment& segment : *chosen_) {
        if (!segment.callee.empty() && !functions_.contains(segment.callee))
            wanted_.insert(segment.callee);
    }
    return wanted_.empty();
}

bool ProcedureIndex::addFunction(
    const std::string& key, Run text, std::optional<ExtractionError> refusal)
{
    functions_.emplace(key, Function { text, std::move(refusal) });
    wanted_.erase(key);
    // emplace leaves an existing key unchanged, so the first function read under a name keeps its
    // text.
    return chosen_ && wanted_.empty();
}

void ProcedureIndex::passedBy(const ExtractionError& error, std::uint64_t headerLine)
{
    const std::uint64_t distance = error.line - headerLine;
    // The strict comparison keeps the earlier error on a tie: with distances 15 and then 15 again,
    // the first stays.
    if (!furthest_ || distance > furthestDistance_) {
        furthest_ = error;
        furthestDistance_ = distance;
    }
}

std::vector<ProcedureIndex::Run> ProcedureIndex::runs(
    const std::string& target, std::uint64_t lastLine) const
{
    // Without a Sub, the reason is chosen in this order: an asked-for name that never matched,
    // then the Sub read furthest, then none at all.
    if (!chosen_) {
        if (!target.empty())
            throw ExtractionError(Why::noSuchSub, lastLine, target);
        if (furthest_)
            throw *furthest_;
        throw ExtractionError(Why::noProcedure, lastLine, {});
    }
    std::vector<Run> runs;
    for (const Segment& segment : *chosen_) {
        if (segment.callee.empty()) {
            runs.push_back(segment.run);
            continue;
        }
        const auto found = functions_.find(segment.callee);
        if (found == functions_.end())
            throw ExtractionError(Why::unknownFunction, segment.line, segment.calleeAsWritten);
        if (found->second.refusal)
            throw *found->second.refusal;
        runs.push_back(found->second.text);
    }
    return runs;
}

} // namespace zeilwerk
