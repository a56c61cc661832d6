/*
 * mkpicture: draws the title-page picture of plinthwaveorchid and writes it
 * as raw data for the game.
 *
 *   usage: mkpicture OUT_DIR
 *
 * Writes OUT_DIR/ICON0_img.bin (256 x 200 bytes, one palette index per pixel,
 * rows top to bottom, each row left to right, no header) and
 * OUT_DIR/ICON0_pal.bin (256 little-endian BGR555 entries, 512 bytes).
 *
 * The picture is a large cartoon kitten lying with its front paws stretched
 * out to the left, drawn after the title-page kitten's character art
 *
 *      |\_/|
 *      |o o|__
 *      =-*-=__\
 *     c_c__(___)
 *
 * with the game's name in grey stroke letters underneath. Everything is built
 * from signed distance functions evaluated at pixel centres, painted back to
 * front; every part gets a black rim, so parts that overlap are separated by
 * a clean dark line while the silhouette stays crisp against the black
 * background. Only the standard library is used, and the output is the same
 * on every run.
 */

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 200;

// Palette indices. Each colour has one job in the picture.
enum Ink : std::uint8_t {
    kBlack = 0,      // background and line work
    kGreen = 1,      // eyes
    kPink = 2,       // nose
    kGrey = 3,       // title word
    kOrange = 4,     // fur: outline, ears, head, paws, body, tail
    kLightGrey = 5,  // whiskers
};

struct Rgb5 {
    int r, g, b;
};

// Colours of entries 0..5 as 5-bit red, green, blue; all other entries are 0.
constexpr std::array<Rgb5, 6> kColours{{
    {0, 0, 0},
    {0, 29, 0},
    {29, 10, 10},
    {21, 21, 21},
    {25, 14, 6},
    {29, 29, 29},
}};

// Where each part may draw (inclusive pixel rectangles).
struct Box {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr Box kKittenBox{120, 5, 252, 156};
constexpr Box kTitleBox{6, 172, 231, 191};
constexpr int kVisibleRows = 192;

// ---------------------------------------------------------------------------
// 2D geometry and signed distances (negative inside, in pixels).

struct Vec {
    double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double length(Vec a) { return std::sqrt(dot(a, a)); }

// Mirror a point of the kitten's face about its vertical centre line.
constexpr double kFaceAxis = 166.0;
Vec mirrored(Vec p) { return {2.0 * kFaceAxis - p.x, p.y}; }

double circle(Vec p, Vec c, double r) { return length(p - c) - r; }

// Close approximation of the distance to an axis-aligned ellipse; exact on
// the boundary, which is all that matters for filling and thin rims.
double ellipse(Vec p, Vec c, double rx, double ry) {
    const Vec q = p - c;
    const double k0 = std::sqrt((q.x * q.x) / (rx * rx) + (q.y * q.y) / (ry * ry));
    const double k1 =
        std::sqrt((q.x * q.x) / (rx * rx * rx * rx) + (q.y * q.y) / (ry * ry * ry * ry));
    if (k1 == 0.0) return -std::min(rx, ry);
    return k0 * (k0 - 1.0) / k1;
}

// Distance from p to the segment ab, and where along it the closest point is.
double segmentDistance(Vec p, Vec a, Vec b, double* along = nullptr) {
    const Vec pa = p - a;
    const Vec ba = b - a;
    const double len2 = dot(ba, ba);
    const double t = len2 > 0.0 ? std::clamp(dot(pa, ba) / len2, 0.0, 1.0) : 0.0;
    if (along) *along = t;
    return length(pa - ba * t);
}

double capsule(Vec p, Vec a, Vec b, double r) { return segmentDistance(p, a, b) - r; }

// Exact signed distance to a simple polygon.
double polygon(Vec p, const std::vector<Vec>& v) {
    double d = dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, std::pow(segmentDistance(p, v[j], v[i]), 2.0));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const double cross =
            (v[j].x - v[i].x) * (p.y - v[i].y) - (v[j].y - v[i].y) * (p.x - v[i].x);
        if ((c1 && c2 && cross > 0) || (!c1 && !c2 && cross < 0)) inside = !inside;
    }
    return (inside ? -1.0 : 1.0) * std::sqrt(d);
}

// Rounded axis-aligned box centred on c with half sizes h and corner radius r.
double roundBox(Vec p, Vec c, Vec h, double r) {
    const Vec q{std::abs(p.x - c.x) - h.x + r, std::abs(p.y - c.y) - h.y + r};
    const Vec outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0) - r;
}

// Union that blends two shapes into one soft silhouette.
double smoothUnion(double a, double b, double k) {
    const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return b + (a - b) * h - k * h * (1.0 - h);
}

// A cubic Bezier flattened to a polyline, stroked with a radius that runs
// linearly from r0 at the start to r1 at the end (round caps).
struct Stroke {
    std::vector<Vec> points;
    double r0, r1;

    Stroke(Vec a, Vec b, Vec c, Vec d, double startRadius, double endRadius, int steps = 48)
        : r0(startRadius), r1(endRadius) {
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double u = 1.0 - t;
            points.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) +
                             d * (t * t * t));
        }
    }

    double operator()(Vec p) const {
        double best = 1e9;
        const double n = static_cast<double>(points.size() - 1);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            double t = 0.0;
            const double dist = segmentDistance(p, points[i], points[i + 1], &t);
            const double along = (static_cast<double>(i) + t) / n;
            best = std::min(best, dist - (r0 + (r1 - r0) * along));
        }
        return best;
    }
};

// ---------------------------------------------------------------------------
// The canvas: palette indices, painted back to front.

class Canvas {
public:
    Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, kBlack) {}

    // Fill the inside of a shape with ink. If rim > 0, the band of that width
    // around the shape is first painted black, cutting a line into whatever
    // lies below.
    template <class Shape>
    void paint(const Shape& shape, Ink ink, double rim = 0.0) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double d = shape(Vec{x + 0.5, y + 0.5});
                if (d <= 0.0) {
                    at(x, y) = ink;
                } else if (d <= rim) {
                    at(x, y) = kBlack;
                }
            }
        }
    }

    std::uint8_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }
    std::uint8_t at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * kWidth + x];
    }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    std::vector<std::uint8_t> pixels_;
};

// ---------------------------------------------------------------------------
// The kitten. Picture coordinates; the face is symmetric about kFaceAxis.
//
// The character art's cells map to about 13 x 38 pixels starting at (121, 5):
// ears in the top row, eyes in the second, nose and whiskers in the third,
// paws on the left and the body on the right of the bottom row, with the back
// running from behind the head to the rump on the right.

constexpr double kRim = 2.0;  // width of the black line around each part

const Vec kHeadCentre{kFaceAxis, 77.0};
constexpr double kHeadRx = 37.0;
constexpr double kHeadRy = 31.5;

double head(Vec p) {
    double d = ellipse(p, kHeadCentre, kHeadRx, kHeadRy);
    // Fluffy cheeks: a small pointed tuft low on each side of the face.
    for (int side = 0; side < 2; ++side) {
        std::vector<Vec> tuft{{134.0, 80.0}, {125.0, 97.0}, {141.0, 101.0}};
        if (side == 1) {
            for (Vec& v : tuft) v = mirrored(v);
        }
        d = smoothUnion(d, polygon(p, tuft) - 1.0, 4.0);
    }
    return d;
}

// Left ear (as seen); the right one is its mirror image.
const std::vector<Vec> kEar{{131.0, 66.0}, {139.0, 11.0}, {163.0, 46.0}};
const std::vector<Vec> kInnerEar{{138.5, 55.0}, {141.0, 23.0}, {155.0, 44.0}};

double ear(Vec p, bool right) { return polygon(right ? mirrored(p) : p, kEar) - 2.5; }

// The dark inside of the ear, drawn as a thin line along the inner edges so
// the ear reads as a cup rather than a flat triangle.
double innerEar(Vec p, bool right) {
    const Vec q = right ? mirrored(p) : p;
    return std::min(capsule(q, kInnerEar[0], kInnerEar[1], 1.0),
                    capsule(q, kInnerEar[1], kInnerEar[2], 1.0));
}

double body(Vec p) {
    const double back = ellipse(p, {206.0, 112.0}, 40.0, 33.0);
    const double haunch = circle(p, {224.0, 123.0}, 26.5);
    const double chest = ellipse(p, {172.0, 121.0}, 24.0, 24.0);
    const double d = smoothUnion(smoothUnion(back, haunch, 10.0), chest, 8.0);
    return std::max(d, p.y - 153.0);  // lying on the ground
}

// The tail curls from the rump round the front of the body.
const Stroke kTail{{243.0, 132.0}, {246.0, 151.0}, {222.0, 150.0}, {198.0, 147.0}, 6.0, 4.5};

double tail(Vec p) { return kTail(p); }

struct Leg {
    Vec shoulder, paw;
    double r, pawRx, pawRy;
};
// The far leg reaches further out; the near one lies over it.
const Leg kFarLeg{{186.0, 140.0}, {135.0, 144.0}, 8.0, 11.5, 8.0};
const Leg kNearLeg{{186.0, 145.0}, {162.0, 146.5}, 8.5, 11.5, 8.5};

double leg(Vec p, const Leg& l) {
    return smoothUnion(capsule(p, l.shoulder, l.paw, l.r), ellipse(p, l.paw, l.pawRx, l.pawRy),
                       3.0);
}

// Two short lines on the tip of each paw mark the toes.
double toes(Vec p, const Leg& l) {
    const Vec tip = l.paw - Vec{l.pawRx, 0.0};
    double d = 1e9;
    for (double dy : {-3.0, 3.0}) {
        d = std::min(d, capsule(p, tip + Vec{1.0, dy}, tip + Vec{5.0, dy * 1.1}, 0.75));
    }
    return d;
}

// Tabby marks: three on the forehead, a few across the back.
double stripes(Vec p) {
    double d = 1e9;
    d = std::min(d, capsule(p, {kFaceAxis, 47.0}, {kFaceAxis, 55.0}, 1.1));
    d = std::min(d, capsule(p, {kFaceAxis - 7.0, 49.0}, {kFaceAxis - 5.5, 55.0}, 1.0));
    d = std::min(d, capsule(p, {kFaceAxis + 7.0, 49.0}, {kFaceAxis + 5.5, 55.0}, 1.0));
    d = std::min(d,
                 Stroke({218.0, 83.0}, {221.0, 87.0}, {222.0, 92.0}, {221.0, 97.0}, 1.3, 0.6)(p));
    d = std::min(d,
                 Stroke({229.0, 88.0}, {232.0, 92.0}, {233.0, 97.0}, {231.0, 102.0}, 1.3, 0.6)(p));
    d = std::min(
        d, Stroke({239.0, 98.0}, {241.0, 102.0}, {241.0, 106.0}, {239.0, 110.0}, 1.2, 0.6)(p));
    return d;
}

const Vec kEyeCentre{151.0, 70.0};  // left eye; the right one is mirrored
constexpr double kEyeRx = 7.5;
constexpr double kEyeRy = 9.0;

double eye(Vec p, bool right) {
    return ellipse(right ? mirrored(p) : p, kEyeCentre, kEyeRx, kEyeRy);
}

double pupil(Vec p, bool right) {
    const Vec c = kEyeCentre + Vec{0.8, 0.5};  // looking slightly towards the middle
    return ellipse(right ? mirrored(p) : p, c, 2.8, 6.5);
}

double nose(Vec p) {
    return polygon(p, {{kFaceAxis - 4.5, 85.0}, {kFaceAxis + 4.5, 85.0}, {kFaceAxis, 90.0}}) - 1.6;
}

double mouth(Vec p) {
    const Vec q{kFaceAxis - std::abs(p.x - kFaceAxis), p.y};  // both halves at once
    const double stem = capsule(q, {kFaceAxis, 91.0}, {kFaceAxis, 94.0}, 0.8);
    const Stroke curl{{kFaceAxis, 94.0},
                      {kFaceAxis - 1.0, 98.0},
                      {kFaceAxis - 5.0, 98.5},
                      {kFaceAxis - 7.0, 95.5},
                      0.8,
                      0.7,
                      24};
    return std::min(stem, curl(q));
}

// Three whiskers a side, springing from the muzzle and curving gently out.
std::vector<Stroke> makeWhiskers() {
    std::vector<Stroke> w;
    const std::array<std::array<Vec, 4>, 3> left{{
        {{{150.0, 87.0}, {142.0, 84.0}, {132.0, 82.0}, {123.0, 82.5}}},
        {{{150.0, 91.0}, {141.0, 90.5}, {131.0, 91.0}, {122.5, 93.0}}},
        {{{150.0, 95.0}, {142.0, 97.0}, {133.0, 100.0}, {125.0, 104.5}}},
    }};
    for (const auto& c : left) {
        w.emplace_back(c[0], c[1], c[2], c[3], 0.85, 0.6, 24);
        w.emplace_back(mirrored(c[0]), mirrored(c[1]), mirrored(c[2]), mirrored(c[3]), 0.85, 0.6,
                       24);
    }
    return w;
}

void drawKitten(Canvas& canvas) {
    canvas.paint(body, kOrange, kRim);
    canvas.paint(stripes, kBlack);
    canvas.paint(tail, kOrange, kRim);
    for (const Leg* l : {&kFarLeg, &kNearLeg}) {
        canvas.paint([l](Vec p) { return leg(p, *l); }, kOrange, kRim);
        canvas.paint([l](Vec p) { return toes(p, *l); }, kBlack);
    }
    for (bool right : {false, true}) {
        canvas.paint([right](Vec p) { return ear(p, right); }, kOrange, kRim);
        canvas.paint([right](Vec p) { return innerEar(p, right); }, kBlack);
    }
    canvas.paint(head, kOrange, kRim);
    canvas.paint(
        [](Vec p) {
            // Forehead marks only; the back ones were drawn with the body.
            return p.y < 60.0 ? stripes(p) : 1e9;
        },
        kBlack);
    for (bool right : {false, true}) {
        canvas.paint([right](Vec p) { return eye(p, right); }, kGreen, 1.5);
        canvas.paint([right](Vec p) { return pupil(p, right); }, kBlack);
    }
    canvas.paint(nose, kPink, 1.0);
    canvas.paint(mouth, kBlack);
    for (const Stroke& w : makeWhiskers()) canvas.paint(w, kLightGrey, 0.9);
}

// ---------------------------------------------------------------------------
// The title word in simple lowercase stroke letters.
//
// Letter coordinates are pixels from the top left of the letter cell: the
// stroke centre lines sit on whole numbers so 2-pixel strokes land on whole
// pixels. Ascenders reach y = 1, the x-height is at y = 6, the baseline at
// y = 14 and descenders go down to y = 19 (20 rows in all).

constexpr double kPen = 1.05;  // half the stroke width
constexpr double kAsc = 1.0, kXh = 6.0, kBase = 14.0, kDesc = 19.0;
constexpr double kBowlMid = (kXh + kBase) / 2.0;

struct Glyph {
    char c;
    double advance;  // cell width before the gap to the next letter
};

double bowl(Vec p, double x0, double x1) {
    const double cx = (x0 + x1) / 2.0;
    return std::abs(roundBox(p, {cx, kBowlMid}, {(x1 - x0) / 2.0, (kBase - kXh) / 2.0}, 3.6)) -
           kPen;
}

double stem(Vec p, double x, double y0, double y1) { return capsule(p, {x, y0}, {x, y1}, kPen); }

// The top half of a bowl joined to a right-hand stem: the arch of n, h and r.
double arch(Vec p, double x0, double x1, bool withRightStem) {
    const double top = kXh + (x1 - x0) / 2.0 - 0.5;
    double d =
        std::abs(roundBox(p, {(x0 + x1) / 2.0, top}, {(x1 - x0) / 2.0, top - kXh}, 3.6)) - kPen;
    d = std::max(d, p.y - top);
    if (withRightStem) d = std::min(d, stem(p, x1, top, kBase));
    return d;
}

double glyph(char c, Vec p) {
    constexpr double l = 1.0, r = 9.0;  // stem positions of the wide letters
    switch (c) {
        case 'a':
            return std::min(bowl(p, l, r), stem(p, r, kXh, kBase));
        case 'c':  // a bowl open on the right
            return std::max(bowl(p, l, r), -roundBox(p, {9.0, kBowlMid}, {3.5, 2.4}, 0.0));
        case 'd':
            return std::min(bowl(p, l, r), stem(p, r, kAsc, kBase));
        case 'e': {
            double d = bowl(p, l, r);
            // Open at the lower right, below the bar.
            d = std::max(d, -roundBox(p, {9.0, kBowlMid + 2.1}, {3.5, 1.0}, 0.0));
            return std::min(d, capsule(p, {l, kBowlMid}, {r, kBowlMid}, kPen));
        }
        case 'h':
            return std::min(stem(p, l, kAsc, kBase), arch(p, l, r, true));
        case 'i':
            return std::min(stem(p, 1.0, kXh, kBase), circle(p, {1.0, 2.0}, 1.35));
        case 'l':
            return stem(p, 1.0, kAsc, kBase);
        case 'n':
            return std::min(stem(p, l, kXh, kBase), arch(p, l, r, true));
        case 'o':
            return bowl(p, l, r);
        case 'p':
            return std::min(bowl(p, l, r), stem(p, l, kXh, kDesc));
        case 'r':
            return std::min(stem(p, l, kXh, kBase), std::max(arch(p, l, 8.0, false), p.x - 7.0));
        case 't': {
            const double d = std::min(stem(p, 2.0, kAsc + 1.0, kBase - 2.0),
                                      Stroke({2.0, kBase - 2.0}, {2.0, kBase}, {4.0, kBase},
                                             {6.0, kBase}, kPen, kPen)(p));
            return std::min(d, capsule(p, {0.0, kXh}, {6.0, kXh}, kPen));
        }
        case 'v':
            return std::min(capsule(p, {l, kXh}, {5.0, kBase}, kPen),
                            capsule(p, {5.0, kBase}, {r, kXh}, kPen));
        case 'w': {
            double d = capsule(p, {1.0, kXh}, {3.5, kBase}, kPen);
            d = std::min(d, capsule(p, {3.5, kBase}, {6.0, kXh + 2.0}, kPen));
            d = std::min(d, capsule(p, {6.0, kXh + 2.0}, {8.5, kBase}, kPen));
            return std::min(d, capsule(p, {8.5, kBase}, {11.0, kXh}, kPen));
        }
        default:
            return 1e9;
    }
}

double advance(char c) {
    switch (c) {
        case 'i':
        case 'l':
            return 3.0;
        case 'r':
        case 't':
            return 8.0;
        case 'w':
            return 12.0;
        default:
            return 10.0;
    }
}

void drawTitle(Canvas& canvas, std::string_view word) {
    constexpr double kGap = 4.0;
    double width = -kGap;
    for (char c : word) width += advance(c) + kGap;
    // Centred under the screen, kept inside the title area.
    double x = std::round(kWidth / 2.0 - width / 2.0);
    x = std::clamp(x, static_cast<double>(kTitleBox.x0), kTitleBox.x1 + 1.0 - width);
    const double y = kTitleBox.y0;
    for (char c : word) {
        const Vec origin{x, y};
        canvas.paint([c, origin](Vec p) { return glyph(c, p - origin); }, kGrey);
        x += advance(c) + kGap;
    }
}

// ---------------------------------------------------------------------------
// Output.

std::vector<std::uint8_t> paletteBytes() {
    std::vector<std::uint8_t> bytes(512, 0);
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const Rgb5 c = kColours[i];
        const auto v = static_cast<std::uint16_t>(c.r | (c.g << 5) | (c.b << 10));
        bytes[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return bytes;
}

// Every ink must stay in its own area; a drawing change that breaks this
// fails here rather than on the console.
bool checkLayout(const Canvas& canvas) {
    bool ok = true;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t v = canvas.at(x, y);
            if (v == kBlack) continue;
            const bool inside = v == kGrey ? kTitleBox.contains(x, y) : kKittenBox.contains(x, y);
            if (!inside || y >= kVisibleRows) {
                std::fprintf(stderr, "mkpicture: ink %u at (%d, %d) is outside its area\n", v, x,
                             y);
                ok = false;
            }
        }
    }
    return ok;
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "mkpicture: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argc > 0 ? argv[0] : "mkpicture");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];

    Canvas canvas;
    drawKitten(canvas);
    drawTitle(canvas, "plinthwaveorchid");
    if (!checkLayout(canvas)) return 1;

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (!writeFile(outDir / "ICON0_img.bin", canvas.pixels())) return 1;
    if (!writeFile(outDir / "ICON0_pal.bin", paletteBytes())) return 1;
    return 0;
}
