// Opening a table file of the Sodir workdir through a temporary file of its own.
#include "sodir/table_file.hpp"

namespace sodir {

std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination) {
    csv::WriteOptions options;
    options.buffer_size = csv::DEFAULT_BUFFER;
    options.unique_temp = true;
    auto writer = csv::Writer::create(destination, options);
    if (!writer) return std::unexpected(SodirError::csv_at("open", destination, writer.error()));
    return std::move(*writer);
}

namespace {

template <class Cell>
std::expected<csv::Writer, SodirError> open_with_header(const std::filesystem::path& destination,
                                                       std::span<const Cell> header) {
    auto writer = open_table_file(destination);
    if (!writer) return std::unexpected(std::move(writer.error()));
    if (auto h = writer->write_record(header); !h)
        return std::unexpected(SodirError::csv_at("header", destination, h.error()));
    return std::move(*writer);
}

}  // namespace

std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination,
                                                       std::span<const std::string_view> header) {
    return open_with_header(destination, header);
}

std::expected<csv::Writer, SodirError> open_table_file(const std::filesystem::path& destination,
                                                       std::span<const std::string> header) {
    return open_with_header(destination, header);
}

std::expected<void, SodirError> finish_table_file(csv::Writer& writer, const std::filesystem::path& destination) {
    auto done = writer.finish();
    if (done) return {};
    const std::error_code ec = done.error().code ? done.error().code : std::make_error_code(std::errc::io_error);
    return std::unexpected(SodirError::io_at(ec, destination));
}

}  // namespace sodir
