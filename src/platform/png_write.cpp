#include "platform/png_write.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

std::expected<Compressor, std::string> compressor_at(int level) {
    Compressor made(libdeflate_alloc_compressor(level));
    if (!made) return std::unexpected("no PNG compressor at level " + std::to_string(level));
    return made;
}

// The level at which the sampled choice compresses its trials: the quickest, whose
// ranking of the filters is the same as the slower levels'.
constexpr int sample_level = 1;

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
    Scratch zero_row, sample_rows, sample_packed, filtered_rows, packed_rows;
    std::vector<std::uint32_t> differing_rows;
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

// The byte PNG stores before a row filtered this way.
std::uint8_t filter_type(PngFilter filter) {
    switch (filter) {
    case PngFilter::Sub: return 1;
    case PngFilter::Up: return 2;
    case PngFilter::Average: return 3;
    case PngFilter::Paeth: return 4;
    default: return 0;
    }
}

// Byte x less its prediction from the byte four before it (a: the same channel of the
// pixel to the left), the byte above (b) and the byte above a (c). Sixteen bits hold
// every step, so the vectorised loop takes eight bytes at a time where int takes four;
// inline, since a call for each byte would cost more than the work.
template <PngFilter filter>
inline std::uint8_t filtered(std::int16_t x, std::int16_t a, std::int16_t b, std::int16_t c) {
    if constexpr (filter == PngFilter::Sub) return std::uint8_t(x - a);
    if constexpr (filter == PngFilter::Up) return std::uint8_t(x - b);
    if constexpr (filter == PngFilter::Average) return std::uint8_t(x - ((a + b) >> 1));
    if constexpr (filter == PngFilter::Paeth) {
        // Distances of a + b - c from a, b and c: |b - c|, |a - c| and |a + b - 2c|.
        const std::int16_t to_a = std::int16_t(b - c), to_b = std::int16_t(a - c), to_c = std::int16_t(to_a + to_b);
        const std::int16_t pa = std::max(to_a, std::int16_t(-to_a)), pb = std::max(to_b, std::int16_t(-to_b)),
                           pc = std::max(to_c, std::int16_t(-to_c));
        return std::uint8_t(x - ((pa <= pb) & (pa <= pc) ? a : pb <= pc ? b : c));
    }
    return std::uint8_t(x);
}

// The filtered bytes of `row` under `above` (zeros over the top row); the pixel left of
// the left edge counts as zeros. No step depends on the output of an earlier one, so the
// compiler vectorises the loop (see CMakeLists.txt).
template <PngFilter filter>
void filter_row(const std::uint8_t* __restrict row, const std::uint8_t* __restrict above,
                std::uint8_t* __restrict out, std::size_t n) {
    std::size_t i = 0;
    for (; i < std::min<std::size_t>(4, n); ++i) out[i] = filtered<filter>(row[i], 0, above[i], 0);
    for (; i < n; ++i) out[i] = filtered<filter>(row[i], row[i - 4], above[i], above[i - 4]);
}

// The sum of the bytes read as signed numbers, in magnitude: libpng's measure of how well
// a filter did on a row (small differences compress best). Summed in 32 bits a block at a
// time (at most 128 a byte), which vectorises twice as wide as 64.
std::uint64_t magnitude_sum(const std::uint8_t* bytes, std::size_t n) {
    constexpr std::size_t block = 1 << 16;
    std::uint64_t sum = 0;
    for (std::size_t start = 0; start < n; start += block) {
        const std::size_t end = std::min(n, start + block);
        std::uint32_t part = 0;
        for (std::size_t i = start; i < end; ++i) part += std::uint32_t(std::abs(int(std::int8_t(bytes[i]))));
        sum += part;
    }
    return sum;
}

constexpr PngFilter row_filters[] = {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average,
                                     PngFilter::Paeth};

// Row `y` as PNG stores it: the filter type byte, then the filtered bytes. Returns the end.
std::uint8_t* put_row(const Picture& picture, std::uint32_t y, PngFilter filter, const std::uint8_t* zeros,
                      std::uint8_t* out) {
    const std::size_t n = picture.stride();
    const std::uint8_t* row = picture.rgba + n * y;
    const std::uint8_t* above = y > 0 ? row - n : zeros;
    if (filter == PngFilter::Adaptive) {
        // Each filter in turn where the row goes, then the best again; Up's sum counts at
        // four fifths (see the header). No filter beats 0 (a row that repeats the one
        // above, under Up).
        std::uint64_t least = UINT64_MAX;
        for (PngFilter candidate : row_filters) {
            put_row(picture, y, candidate, zeros, out);
            const std::uint64_t sum = magnitude_sum(out + 1, n);
            if (const std::uint64_t cost = candidate == PngFilter::Up ? sum * 4 / 5 : sum; cost < least) {
                least = cost;
                filter = candidate;
            }
            if (least == 0) break;
        }
    }
    *out++ = filter_type(filter);
    switch (filter) {
    case PngFilter::Sub: filter_row<PngFilter::Sub>(row, above, out, n); break;
    case PngFilter::Up: filter_row<PngFilter::Up>(row, above, out, n); break;
    case PngFilter::Average: filter_row<PngFilter::Average>(row, above, out, n); break;
    case PngFilter::Paeth: filter_row<PngFilter::Paeth>(row, above, out, n); break;
    default: std::memcpy(out, row, n); break;
    }
    return out + n;
}

// The zlib stream of `size` bytes at `data`, written to `out` (room for the bound).
std::size_t compress(libdeflate_compressor* c, const std::uint8_t* data, std::size_t size,
                     std::uint8_t* out) {
    return libdeflate_zlib_compress(c, data, size, out, libdeflate_zlib_compress_bound(c, size));
}

// The rows that differ from the row above, the top row first: a row that repeats the one
// above costs next to nothing under every filter, so the sample meets the others, and
// how many there are tells how long compression takes.
void find_differing_rows(const Picture& picture, std::vector<std::uint32_t>& rows) {
    const std::size_t n = picture.stride();
    rows.assign(1, 0);
    for (std::uint32_t y = 1; y < picture.height; ++y)
        if (std::memcmp(picture.rgba + n * y, picture.rgba + n * (y - 1), n) != 0) rows.push_back(y);
}

// The filtering for the whole picture, whichever of the five filters and the choice per
// row compresses a sample of its differing rows best at the quickest level: eight bands
// of eight of them, band b from the (b m / 8 + b m / 64)th of the m, so that in a
// flipbook of 8 x 8 cells (and of fewer) the bands meet every height within a cell, not
// only the same one. A sixteenth of a busy picture, a small part of the time it takes
// to compress it whole.
PngFilter sampled_filter(libdeflate_compressor* quick, const Picture& picture,
                         const std::vector<std::uint32_t>& differing, const std::uint8_t* zeros,
                         ScratchSet& scratch) {
    constexpr std::uint64_t bands = 8, band_rows = 8;
    const std::uint64_t m = differing.size();
    const std::uint64_t rows = std::min(band_rows, m);
    const std::size_t size = std::size_t(bands * rows) * (picture.stride() + 1);
    std::uint8_t* const sample = scratch.sample_rows.get(size);
    std::uint8_t* const packed = scratch.sample_packed.get(libdeflate_zlib_compress_bound(quick, size));
    PngFilter best = PngFilter::None;
    std::size_t best_size = SIZE_MAX;
    for (PngFilter filter : {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth,
                             PngFilter::Adaptive}) {
        std::uint8_t* p = sample;
        for (std::uint64_t b = 0; b < bands; ++b) {
            const std::uint64_t first = std::min(b * m / 8 + b * m / 64, m - rows);
            for (std::uint64_t k = first; k < first + rows; ++k) p = put_row(picture, differing[k], filter, zeros, p);
        }
        if (const std::size_t packed_size = compress(quick, sample, size, packed); packed_size < best_size) {
            best = filter;
            best_size = packed_size;
        }
    }
    return best;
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
    const Picture picture{width, height, rgba.data()};
    const ScratchLease scratch;
    find_differing_rows(picture, scratch->differing_rows);
    const std::vector<std::uint32_t>& differing = scratch->differing_rows;
    std::uint8_t* const zeros = scratch->zero_row.get(picture.stride());  // the row above the top row
    std::memset(zeros, 0, picture.stride());
    PngFilter filter = settings.filter;
    if (filter == PngFilter::Sampled) {
        auto quick = compressor_at(sample_level);
        if (!quick) return std::unexpected(quick.error());
        filter = sampled_filter(quick->get(), picture, differing, zeros, *scratch);
    }
    // Differences to compress, and at most five rows in eight that differ from the one above.
    const bool repetitive =
        filter != PngFilter::None && std::uint64_t(differing.size()) * 8 <= std::uint64_t(height) * 5;
    auto compressor = compressor_at(repetitive ? settings.repetitive_level : settings.level);
    if (!compressor) return std::unexpected(compressor.error());

    const std::size_t filtered_size = (picture.stride() + 1) * height;
    std::uint8_t* const filtered = scratch->filtered_rows.get(filtered_size);
    std::uint8_t* p = filtered;
    for (std::uint32_t y = 0; y < height; ++y) p = put_row(picture, y, filter, zeros, p);
    std::uint8_t* const packed =
        scratch->packed_rows.get(libdeflate_zlib_compress_bound(compressor->get(), filtered_size));
    const std::size_t packed_size = compress(compressor->get(), filtered, filtered_size, packed);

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

std::expected<void, std::string> write_png(const std::filesystem::path& path, std::uint32_t width,
                                           std::uint32_t height, std::span<const std::uint8_t> rgba) {
    auto png = encode_png(width, height, rgba);
    if (!png) return std::unexpected(file_error(path_to_utf8(path), png.error()));
    return write_file_atomic(path, *png);
}
