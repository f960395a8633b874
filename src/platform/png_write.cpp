#include "platform/png_write.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/os_error.h"
#include "platform/path_utf8.h"

namespace {

// PNG's limit for a side and for one chunk's data.
constexpr std::uint64_t png_limit = 0x7fffffff;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

// Working memory kept between pictures: a fresh buffer of a few MiB costs more in page
// faults than compressing it. Written before it is read, so never cleared.
class Scratch {
public:
    std::uint8_t* get(std::size_t size) {
        if (size > size_) {
            data_.reset();  // the old buffer goes before the new one is made
            size_ = 0;
            data_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
            size_ = size;
        }
        return data_.get();
    }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};
struct ScratchSet {
    Scratch sample_rows, sample_packed, filtered_rows, packed_rows;
};

// One encoding's working memory, borrowed from those of earlier encodings and handed back
// when it ends; at most as many sets live as encodings ever ran at once. (Not per thread:
// with MinGW a thread_local object's destructor may run after its storage was freed at
// thread exit, and background writes run each picture on a thread of its own anyway.)
class ScratchLease {
public:
    ScratchLease() {
        const std::lock_guard lock(mutex_);
        if (free_.empty()) return;
        set_ = std::move(free_.back());
        free_.pop_back();
    }
    ~ScratchLease() {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(set_));
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    ScratchSet& operator*() const { return *set_; }
    ScratchSet* operator->() const { return set_.get(); }

private:
    static inline std::mutex mutex_;
    static inline std::vector<std::unique_ptr<ScratchSet>> free_;
    std::unique_ptr<ScratchSet> set_ = std::make_unique<ScratchSet>();
};

struct Picture {
    std::uint32_t width, height;
    const std::uint8_t* rgba;
    std::size_t stride() const { return std::size_t(width) * 4; }
};

// Row `y` as PNG stores it: the filter type byte, then the filtered bytes. Returns the end.
std::uint8_t* put_row(const Picture& picture, std::uint32_t y, PngFilter filter, std::uint8_t* out) {
    const std::size_t n = picture.stride();
    const std::uint8_t* row = picture.rgba + n * y;
    if (filter != PngFilter::Up || y == 0) {  // the top row's Up filter subtracts zeros
        *out++ = filter == PngFilter::Up ? 2 : 0;
        std::memcpy(out, row, n);
        return out + n;
    }
    *out++ = 2;
    const std::uint8_t* __restrict above = row - n;
    std::uint8_t* __restrict to = out;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)  // blocks of a fixed size, which the compiler vectorises
        for (std::size_t k = 0; k < 16; ++k) to[i + k] = std::uint8_t(row[i + k] - above[i + k]);
    for (; i < n; ++i) to[i] = std::uint8_t(row[i] - above[i]);
    return out + n;
}

// The zlib stream of `size` bytes at `data`, written to `out` (room for the bound).
std::size_t compress(libdeflate_compressor* c, const std::uint8_t* data, std::size_t size,
                     std::uint8_t* out) {
    return libdeflate_zlib_compress(c, data, size, out, libdeflate_zlib_compress_bound(c, size));
}

// Compresses a few bands of four rows spread over the picture, a thirty-second of it,
// both ways: enough to tell the two kinds of picture apart for a few per cent of the
// encoding time.
PngFilter sampled_filter(libdeflate_compressor* c, const Picture& picture, ScratchSet& scratch) {
    constexpr std::uint32_t band_rows = 4, share = 32;
    const std::uint32_t rows = std::min(band_rows, picture.height);
    const std::uint32_t bands = std::max(1u, picture.height / (band_rows * share));
    const std::size_t size = std::size_t(bands) * rows * (picture.stride() + 1);
    std::uint8_t* const sample = scratch.sample_rows.get(size);
    std::uint8_t* const packed = scratch.sample_packed.get(libdeflate_zlib_compress_bound(c, size));
    std::size_t packed_size[2] = {};
    for (PngFilter filter : {PngFilter::None, PngFilter::Up}) {
        std::uint8_t* p = sample;
        for (std::uint32_t b = 0; b < bands; ++b) {
            // The band centred in the b-th of `bands` equal parts of the picture.
            const std::uint64_t centre = std::uint64_t(picture.height) * (2 * b + 1) / (2 * bands);
            const std::uint32_t first =
                std::uint32_t(std::min<std::uint64_t>(centre - std::min<std::uint64_t>(centre, rows / 2),
                                                      picture.height - rows));
            for (std::uint32_t y = first; y < first + rows; ++y) p = put_row(picture, y, filter, p);
        }
        packed_size[filter == PngFilter::Up] = compress(c, sample, size, packed);
    }
    return packed_size[1] < packed_size[0] ? PngFilter::Up : PngFilter::None;
}

void put_u32(std::uint8_t* p, std::uint64_t value) {
    p[0] = std::uint8_t(value >> 24);
    p[1] = std::uint8_t(value >> 16);
    p[2] = std::uint8_t(value >> 8);
    p[3] = std::uint8_t(value);
}

void append_chunk(std::string& png, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[8];
    put_u32(header, size);
    std::memcpy(header + 4, type, 4);
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    png.append(reinterpret_cast<const char*>(header), 8);
    if (size > 0) {
        png.append(reinterpret_cast<const char*>(data), size);
        crc = libdeflate_crc32(crc, data, size);
    }
    std::uint8_t trailer[4];
    put_u32(trailer, crc);
    png.append(reinterpret_cast<const char*>(trailer), 4);
}

std::string size_error(std::uint32_t width, std::uint32_t height, std::size_t bytes) {
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels needs " + std::to_string(std::uint64_t(width) * height * 4) +
           " bytes, got " + std::to_string(bytes);
}

}  // namespace

std::expected<std::string, std::string> encode_png(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba,
                                                   PngSettings settings) {
    if (rgba.size() != std::uint64_t(width) * height * 4)
        return std::unexpected(size_error(width, height, rgba.size()));
    if (width == 0 || height == 0 || width > png_limit || height > png_limit)
        return std::unexpected("a PNG picture of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels cannot be written");
    Compressor compressor(libdeflate_alloc_compressor(settings.level));
    if (!compressor)
        return std::unexpected("no PNG compressor at level " + std::to_string(settings.level));
    const Picture picture{width, height, rgba.data()};
    const ScratchLease scratch;
    const PngFilter filter = settings.filter == PngFilter::Sampled
                                 ? sampled_filter(compressor.get(), picture, *scratch)
                                 : settings.filter;

    const std::size_t filtered_size = (picture.stride() + 1) * height;
    std::uint8_t* const filtered = scratch->filtered_rows.get(filtered_size);
    std::uint8_t* p = filtered;
    for (std::uint32_t y = 0; y < height; ++y) p = put_row(picture, y, filter, p);
    std::uint8_t* const packed =
        scratch->packed_rows.get(libdeflate_zlib_compress_bound(compressor.get(), filtered_size));
    const std::size_t packed_size = compress(compressor.get(), filtered, filtered_size, packed);

    std::string png;
    const std::size_t idat_count = std::max<std::size_t>(1, (packed_size + png_limit - 1) / png_limit);
    png.reserve(8 + 25 + packed_size + 12 * idat_count + 12);
    png.append("\x89PNG\r\n\x1a\n", 8);
    std::uint8_t header[13];
    put_u32(header, width);
    put_u32(header + 4, height);
    header[8] = 8;   // bits per channel
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering (one filter type byte per row)
    header[12] = 0;  // not interlaced
    append_chunk(png, "IHDR", header, sizeof header);
    for (std::size_t at = 0; at < packed_size; at += png_limit)
        append_chunk(png, "IDAT", packed + at, std::min<std::size_t>(png_limit, packed_size - at));
    append_chunk(png, "IEND", nullptr, 0);
    return png;
}

std::expected<void, std::string> write_png(const std::string& path, std::uint32_t width,
                                           std::uint32_t height,
                                           std::span<const std::uint8_t> rgba) {
    auto png = encode_png(width, height, rgba);
    if (!png) return std::unexpected(file_error(path, png.error()));
    return write_file_atomic(path_from_utf8(path), *png);
}
