// ScaleBitmap: a separable fixed-point bicubic resampler with per-size weight tables.
#include "ImageScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Weights are 2.14 fixed point; the horizontal pass keeps 6 fraction bits in 16-bit samples so
// the overshoot of the cubic lobes survives until the final clamp.
constexpr int WeightBits = 14;
constexpr int MidBits = 6;
constexpr int HorzShift = WeightBits - MidBits;
constexpr int VertShift = WeightBits + MidBits;

// The taps of one axis: for output pixel i, Count[i] weights starting at source index First[i].
struct TContrib
{
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<int> Offset; // into Weights
    std::vector<std::int16_t> Weights;
    // The same weights two by two as (low, high) 16-bit pairs, the form the SIMD loops multiply.
    std::vector<std::int32_t> Pairs;
    std::vector<int> PairOffset;
    int MaxCount = 0;
};

// Catmull-Rom interpolates when enlarging; Mitchell-Netravali smooths when shrinking, where an
// interpolating kernel would alias. Both are the usual (B, C) cubics.
double Cubic(double x, double b, double c)
{
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6.0;
    if (x < 2.0)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6.0;
    return 0.0;
}

std::shared_ptr<const TContrib> BuildContrib(int srcLen, int dstLen)
{
    auto table = std::make_shared<TContrib>();
    const double scale = double(dstLen) / double(srcLen);
    const bool shrinking = scale < 1.0;
    const double b = shrinking ? 1.0 / 3.0 : 0.0;
    const double c = shrinking ? 1.0 / 3.0 : 0.5;
    // When shrinking the kernel is stretched over the source so every source pixel contributes.
    const double stretch = shrinking ? 1.0 / scale : 1.0;
    const double support = 2.0 * stretch;

    table->First.resize(dstLen);
    table->Count.resize(dstLen);
    table->Offset.resize(dstLen);
    std::vector<double> w;
    for (int i = 0; i < dstLen; ++i) {
        // Pixel centres sit at half-pixel offsets on both sides.
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = int(std::floor(centre - support));
        const int hi = int(std::ceil(centre + support));
        // Taps outside the source clamp to its edge pixels, so they fold into the first and last.
        const int first = std::clamp(lo, 0, srcLen - 1);
        const int last = std::clamp(hi, 0, srcLen - 1);
        w.assign(last - first + 1, 0.0);
        double sum = 0.0;
        for (int s = lo; s <= hi; ++s) {
            const double k = Cubic((s - centre) / stretch, b, c);
            w[std::clamp(s, 0, srcLen - 1) - first] += k;
            sum += k;
        }
        if (sum == 0.0) {
            std::fill(w.begin(), w.end(), 0.0);
            w[std::clamp(int(std::lround(centre)), first, last) - first] = 1.0;
            sum = 1.0;
        }
        // Trim zero weights at both ends; they cost time and change nothing.
        int from = 0;
        int to = int(w.size()) - 1;
        while (from < to && w[from] == 0.0)
            ++from;
        while (to > from && w[to] == 0.0)
            --to;
        std::vector<std::int16_t> fixed;
        int total = 0;
        int biggest = 0;
        for (int k = from; k <= to; ++k) {
            const int v = int(std::lround(w[k] / sum * (1 << WeightBits)));
            fixed.push_back(std::int16_t(v));
            total += v;
            if (std::abs(v) > std::abs(fixed[biggest]))
                biggest = int(fixed.size()) - 1;
        }
        // Rounding must not change the overall gain: a flat area stays exactly flat.
        fixed[biggest] = std::int16_t(fixed[biggest] + ((1 << WeightBits) - total));
        table->First[i] = first + from;
        table->Count[i] = int(fixed.size());
        table->Offset[i] = int(table->Weights.size());
        table->MaxCount = std::max(table->MaxCount, int(fixed.size()));
        table->Weights.insert(table->Weights.end(), fixed.begin(), fixed.end());
        table->PairOffset.push_back(int(table->Pairs.size()));
        for (std::size_t k = 0; k < fixed.size(); k += 2) {
            const std::uint16_t low = std::uint16_t(fixed[k]);
            const std::uint16_t high = k + 1 < fixed.size() ? std::uint16_t(fixed[k + 1]) : 0;
            table->Pairs.push_back(std::int32_t(std::uint32_t(low) | (std::uint32_t(high) << 16)));
        }
    }
    return table;
}

// Weight tables are pure functions of the two lengths; the display asks for the same pair on every
// tick, the button pictures for a handful more. The cache is bounded so odd sizes cannot grow it.
std::shared_ptr<const TContrib> Contrib(int srcLen, int dstLen)
{
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::shared_ptr<const TContrib>> cache;
    const std::pair<int, int> key{srcLen, dstLen};
    {
        std::lock_guard lock(mutex);
        auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
    }
    auto table = BuildContrib(srcLen, dstLen);
    std::lock_guard lock(mutex);
    if (cache.size() >= 64)
        cache.clear();
    cache.emplace(key, table);
    return table;
}

inline std::uint8_t ClampByte(int v)
{
    return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Resamples src into the output columns [x0, x1) and rows [y0, y1) of dst, as if the whole of dst
// were computed: every output pixel depends only on its own taps.
void Resample(const QImage& src, QImage& dst, int x0, int y0, int x1, int y1)
{
    const int sw = src.width();
    const int sh = src.height();
    const int dw = x1 - x0;
    const auto cx = Contrib(sw, dst.width());
    const auto cy = Contrib(sh, dst.height());

    // Only the source rows some output row reads are filtered horizontally.
    int rowFrom = cy->First[y0];
    int rowTo = 0;
    for (int y = y0; y < y1; ++y) {
        rowFrom = std::min(rowFrom, cy->First[y]);
        rowTo = std::max(rowTo, cy->First[y] + cy->Count[y]);
    }
    const int rowCount = rowTo - rowFrom;
    const int lineLen = dw * 4;
    // Every sample is written by the horizontal pass before it is read.
    const auto midBuffer = std::make_unique_for_overwrite<std::int16_t[]>(std::size_t(rowCount) * lineLen);
    std::int16_t* const mid = midBuffer.get();

    const int half = 1 << (HorzShift - 1);
    for (int r = 0; r < rowCount; ++r) {
        const std::uint8_t* in = src.constScanLine(rowFrom + r);
        std::int16_t* out = mid + std::size_t(r) * lineLen;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i bias = _mm_set1_epi32(half);
        for (int x = x0; x < x1; ++x, out += 4) {
            const std::uint8_t* p = in + cx->First[x] * 4;
            const std::int32_t* w = cx->Pairs.data() + cx->PairOffset[x];
            const int n = cx->Count[x];
            __m128i acc = bias;
            int k = 0;
            for (; k + 1 < n; k += 2, p += 8, ++w) {
                // Two neighbouring pixels, their bytes interleaved: b0 b1 g0 g1 r0 r1 a0 a1.
                const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
                const __m128i mixed = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
                acc = _mm_add_epi32(acc, _mm_madd_epi16(mixed, _mm_set1_epi32(*w)));
            }
            if (k < n) {
                std::int32_t last;
                std::memcpy(&last, p, 4);
                const __m128i one =
                    _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero), zero);
                acc = _mm_add_epi32(acc, _mm_madd_epi16(one, _mm_set1_epi32(*w)));
            }
            acc = _mm_srai_epi32(acc, HorzShift);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(acc, acc));
        }
#else
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = in + cx->First[x] * 4;
            const std::int16_t* w = cx->Weights.data() + cx->Offset[x];
            int a0 = half, a1 = half, a2 = half, a3 = half;
            for (int k = 0, n = cx->Count[x]; k < n; ++k, p += 4) {
                const int wk = w[k];
                a0 += p[0] * wk;
                a1 += p[1] * wk;
                a2 += p[2] * wk;
                a3 += p[3] * wk;
            }
            out[0] = std::int16_t(a0 >> HorzShift);
            out[1] = std::int16_t(a1 >> HorzShift);
            out[2] = std::int16_t(a2 >> HorzShift);
            out[3] = std::int16_t(a3 >> HorzShift);
            out += 4;
        }
#endif
    }

    std::vector<int> acc(lineLen);
    const int round = 1 << (VertShift - 1);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* out = dst.scanLine(y) + std::size_t(x0) * 4;
        int done = 0;
#if defined(__SSE2__)
        {
            // Eight samples at a time, two source rows per multiply-add.
            const std::int16_t* base = mid + std::size_t(cy->First[y] - rowFrom) * lineLen;
            const std::int32_t* w = cy->Pairs.data() + cy->PairOffset[y];
            const int n = cy->Count[y];
            const __m128i bias = _mm_set1_epi32(round);
            for (; done + 8 <= lineLen; done += 8) {
                __m128i lo = bias;
                __m128i hi = bias;
                const std::int16_t* line = base + done;
                for (int k = 0; k < n; k += 2, line += 2 * std::size_t(lineLen)) {
                    const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
                    const __m128i r1 = k + 1 < n
                                           ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + lineLen))
                                           : _mm_setzero_si128();
                    const __m128i wk = _mm_set1_epi32(w[k / 2]);
                    lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(r0, r1), wk));
                    hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(r0, r1), wk));
                }
                const __m128i words =
                    _mm_packs_epi32(_mm_srai_epi32(lo, VertShift), _mm_srai_epi32(hi, VertShift));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(words, words));
            }
        }
#endif
        if (done == lineLen)
            continue;
        std::fill(acc.begin(), acc.end(), round);
        const std::int16_t* w = cy->Weights.data() + cy->Offset[y];
        for (int k = 0, n = cy->Count[y]; k < n; ++k) {
            const std::int16_t* line = mid + std::size_t(cy->First[y] + k - rowFrom) * lineLen;
            const int wk = w[k];
            int* a = acc.data();
            for (int i = done; i < lineLen; ++i)
                a[i] += line[i] * wk;
        }
        for (int i = done; i < lineLen; ++i)
            out[i] = ClampByte(acc[i] >> VertShift);
    }
}

} // namespace

void ScaleBitmap(const QImage* source, QImage* dest, int width, int height)
{
    if (!source || !dest)
        throw std::invalid_argument("Source and destination bitmaps are required");
    if (width < 1 || height < 1)
        throw std::out_of_range("Bitmap dimensions must be positive");

    // Transparent pictures are filtered premultiplied, so no colour bleeds out of clear pixels.
    const bool alpha = source->hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (dest->width() != width || dest->height() != height || dest->format() != format)
        *dest = QImage(width, height, format);
    if (dest->isNull())
        return; // the size could not be allocated; the caller gets an empty picture
    if (source->isNull() || source->width() < 1 || source->height() < 1) {
        dest->fill(alpha ? Qt::transparent : Qt::black);
        return;
    }
    const QImage src = source->format() == format ? *source : source->convertToFormat(format);
    if (src.width() == width && src.height() == height) {
        // The interpolating kernel at scale 1 has the weights 0, 1, 0: the picture itself.
        for (int y = 0; y < height; ++y)
            std::copy_n(src.constScanLine(y), std::size_t(width) * 4, dest->scanLine(y));
        return;
    }
    Resample(src, *dest, 0, 0, width, height);
    if (alpha) {
        // The cubic's overshoot can lift a colour above its coverage, which is no valid
        // premultiplied pixel; hold each colour to its alpha.
        for (int y = 0; y < height; ++y) {
            QRgb* p = reinterpret_cast<QRgb*>(dest->scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int a = qAlpha(p[x]);
                p[x] = qRgba(std::min(qRed(p[x]), a), std::min(qGreen(p[x]), a), std::min(qBlue(p[x]), a), a);
            }
        }
    }
}

void ScaleBitmapRegion(const QImage& source, QImage& dest, const QRect& area)
{
    const QRect rect = area.intersected(dest.rect());
    if (rect.isEmpty() || source.isNull() || source.format() != QImage::Format_RGB32 ||
        dest.format() != QImage::Format_RGB32)
        return;
    if (source.size() == dest.size()) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::copy_n(source.constScanLine(y) + std::size_t(rect.left()) * 4, std::size_t(rect.width()) * 4,
                        dest.scanLine(y) + std::size_t(rect.left()) * 4);
        return;
    }
    Resample(source, dest, rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
}
