// 13F information table fields through the one XML reading loop.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.hpp"
#include "sec/parsers/ownership/form13f.hpp"

// The text of each closed element goes to apply_info_table_field. Start and empty events are
// ignored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace form13f = sec::parsers::form13f;
    namespace xml = sec::parsers::xml;
    struct Visitor {
        form13f::InfoTableEntry entry;
        void start(const sec::parsers::xml_reader::Event&, const xml::ElementPath&) {}
        void empty(const sec::parsers::xml_reader::Event&, const xml::ElementPath&) {}
        void end(std::string_view name, const xml::ElementPath& path, std::string_view text) {
            form13f::apply_info_table_field(entry, xml::local_name(name), path, text);
            // A closing infoTable is applied first and then cleared, so one row's fields never
            // carry into the next row.
            if (xml::local_name(name) == "infoTable") entry = {};
        }
    } visitor;
    (void)xml::read_elements(fuzz::text(data, size), "13F", visitor);
    return 0;
}
