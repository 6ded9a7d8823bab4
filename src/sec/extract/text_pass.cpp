// The one document list of several passes.
#include "sec/extract/text_pass.hpp"

#include <string>
#include <unordered_map>

namespace sec::extract {

namespace fs = std::filesystem;

MergedDocuments merge_pass_documents(std::span<const std::span<const fs::path>> lists) {
    MergedDocuments out;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::span<const fs::path> list = lists[i];
        const std::uint32_t bit = std::uint32_t{1} << i;
        if (i == 0) {
            out.docs.assign(list.begin(), list.end());
            out.passes.assign(list.size(), bit);
            continue;
        }
        // Passes over one list (the common case) share it as it is.
        if (list.size() == out.docs.size() && std::equal(list.begin(), list.end(), out.docs.begin())) {
            for (std::uint32_t& m : out.passes) m |= bit;
            continue;
        }
        std::unordered_map<std::string, std::size_t> place;
        place.reserve(list.size());
        for (std::size_t k = 0; k < list.size(); ++k) place.emplace(list[k].native(), k);
        // Walk the documents so far; the list's documents before one they
        // share come first, so both orders are kept.
        MergedDocuments next;
        next.docs.reserve(out.docs.size() + list.size());
        next.passes.reserve(out.docs.size() + list.size());
        std::size_t taken = 0;  // of `list`
        for (std::size_t d = 0; d < out.docs.size(); ++d) {
            std::uint32_t member = out.passes[d];
            if (auto hit = place.find(out.docs[d].native()); hit != place.end() && hit->second >= taken) {
                for (; taken < hit->second; ++taken) {
                    next.docs.push_back(list[taken]);
                    next.passes.push_back(bit);
                }
                ++taken;
                member |= bit;
            }
            next.docs.push_back(std::move(out.docs[d]));
            next.passes.push_back(member);
        }
        for (; taken < list.size(); ++taken) {
            next.docs.push_back(list[taken]);
            next.passes.push_back(bit);
        }
        out = std::move(next);
    }
    return out;
}

}  // namespace sec::extract
