// WKT reading and writing, bounding rectangles and point distance for the
// Sodir geometry model. The reader is a flat scanner: collections are nested
// through an explicit stack, never through recursion on the input.
#include "sodir/geometry.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "text/unicode.hpp"

namespace sodir {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// How many ordinates a position carries: exactly `count`, or 2 to 4 when the
// kind word carried no Z/M tag.
struct Ordinates {
    // Defaults for a kind word without a Z/M tag, which lets 2, 3 or 4 ordinates through per
    // position; read_header narrows both bounds to 2 + the tag's extra count, so "POINT Z" demands
    // exactly 3.
    int min = 2;
    int max = 4;
};

// Reads straight from the caller's text through two pointers, so the text must outlive the
// scanner. Every reader skips blanks first. On failure a reader may have moved the cursor and
// half-filled its output, so callers drop the whole parse instead of retrying from the same spot.
class Scanner {
public:
    explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    void skip_blanks() {
        while (p_ < end_ && is_blank(*p_)) ++p_;
    }
    bool at_end() {
        skip_blanks();
        return p_ == end_;
    }
    bool eat(char c) {
        skip_blanks();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool next_is(char c) {
        skip_blanks();
        return p_ < end_ && *p_ == c;
    }
    bool next_is_letter() {
        skip_blanks();
        return p_ < end_ && text::is_ascii_alpha(*p_);
    }
    // A run of ASCII letters (possibly empty).
    std::string_view word() {
        skip_blanks();
        const char* start = p_;
        while (p_ < end_ && text::is_ascii_alpha(*p_)) ++p_;
        return {start, std::size_t(p_ - start)};
    }

    // std::from_chars rejects a leading '+', so the sign is stepped over when a digit or '.'
    // follows ("+.5" reads as 0.5). It does accept "inf" and "nan", which is why bounding_rect
    // checks finiteness. The cursor moves only on success.
    bool number(double& out) {
        skip_blanks();
        const char* start = p_;
        if (start < end_ && *start == '+' && start + 1 < end_ && (text::is_ascii_digit(start[1]) || start[1] == '.')) ++start;
        auto [ptr, ec] = std::from_chars(start, end_, out);
        if (ec != std::errc{}) return false;
        // Numbers end at a blank, a comma or a bracket ("1-2" is not two numbers).
        if (ptr < end_ && !is_blank(*ptr) && *ptr != ',' && *ptr != ')') return false;
        p_ = ptr;
        return true;
    }

    // x and y are kept, and any further ordinates are read into a throwaway until a ',' or ')'
    // comes. For example, untagged "1 2 3 4 5" fails on the fifth number because n has reached max
    // 4. With a Z tag (min = max = 3), "1 2" fails at ')' with n = 2. Running out of input fails
    // because number() finds nothing to read.
    bool position(Coord& c, Ordinates ord) {
        if (!number(c.x) || !number(c.y)) return false;
        int n = 2;
        double ignored;
        while (!next_is(',') && !next_is(')')) {
            if (n == ord.max || !number(ignored)) return false;
            ++n;
        }
        return n >= ord.min;
    }

    // "(" position ("," position)* ")"
    bool position_list(std::vector<Coord>& out, Ordinates ord) {
        // A list needs at least one position: "()" fails because position() meets ')' where a
        // number must be.
        if (!eat('(')) return false;
        do {
            Coord c;
            if (!position(c, ord)) return false;
            out.push_back(c);
        } while (eat(','));
        return eat(')');
    }

    // The two-position minimum is checked after the list is read, so "(1 2)" is well formed text
    // but still gives no line.
    bool line_string(LineString& out, Ordinates ord) { return position_list(out.coords, ord) && out.coords.size() >= 2; }

    // The ring is closed on x and y alone, and front() is reached only after position_list
    // succeeded, so the ring holds at least one position. For example, "(0 0,1 0,0 1)" gains a
    // closing "0 0" and passes with 4 positions, while "(0 0,1 0,0 0)" stays at 3 and fails.
    bool ring(Ring& out, Ordinates ord) {
        if (!position_list(out, ord)) return false;
        const Coord first = out.front();
        const Coord last = out.back();
        if (!(first.x == last.x && first.y == last.y)) out.push_back(first);
        return out.size() >= 4;
    }

    bool polygon(Polygon& out, Ordinates ord) {
        if (!eat('(')) return false;
        do {
            // The ring is appended before it is read, so the first one read becomes the exterior
            // that polygon_distance and the GEOS conversion treat as the shell.
            out.rings.emplace_back();
            if (!ring(out.rings.back(), ord)) return false;
        } while (eat(','));
        return eat(')');
    }

    // Members as "(x y)" or bare "x y".
    bool multi_point(MultiPoint& out, Ordinates ord) {
        if (!eat('(')) return false;
        do {
            Point pt;
            // Each member chooses its own form, so "(1 2,(3 4))" mixes bare and bracketed members.
            if (eat('(')) {
                if (!position(pt.coord, ord) || !eat(')')) return false;
            } else if (!position(pt.coord, ord)) {
                return false;
            }
            out.points.push_back(pt);
        } while (eat(','));
        return eat(')');
    }

    bool multi_line_string(MultiLineString& out, Ordinates ord) {
        if (!eat('(')) return false;
        do {
            out.lines.emplace_back();
            if (!line_string(out.lines.back(), ord)) return false;
        } while (eat(','));
        return eat(')');
    }

    bool multi_polygon(MultiPolygon& out, Ordinates ord) {
        if (!eat('(')) return false;
        do {
            out.polygons.emplace_back();
            if (!polygon(out.polygons.back(), ord)) return false;
        } while (eat(','));
        return eat(')');
    }

private:
    const char* p_;
    const char* end_;
};

struct KindName {
    std::string_view word;
    GeometryKind kind;
};
// Each entry is tried as a prefix of the upper-cased word, and the rest must be a dimension tag or
// nothing. "POLYGONZM" therefore matches POLYGON with tag ZM, while "POINTX" matches nothing.
constexpr std::array<KindName, 7> KIND_NAMES = {{
    {"POINT", GeometryKind::Point},
    {"LINESTRING", GeometryKind::LineString},
    {"POLYGON", GeometryKind::Polygon},
    {"MULTIPOINT", GeometryKind::MultiPoint},
    {"MULTILINESTRING", GeometryKind::MultiLineString},
    {"MULTIPOLYGON", GeometryKind::MultiPolygon},
    {"GEOMETRYCOLLECTION", GeometryKind::GeometryCollection},
}};

// The extra ordinates a dimension tag announces, or -1 for no tag.
int tag_ordinates(std::string_view upper_tag) {
    // -1 and -2 differ so the caller can tell "no tag here" (a bare kind word) from "these letters
    // are no tag" (try the next kind or reject).
    if (upper_tag.empty()) return -1;
    if (upper_tag == "Z" || upper_tag == "M") return 1;
    if (upper_tag == "ZM") return 2;
    return -2;  // not a tag
}

struct Header {
    GeometryKind kind = GeometryKind::Point;
    Ordinates ord;
    bool empty = false;
};

// The kind word with its optional tag (fused or apart) and an optional EMPTY.
std::optional<Header> read_header(Scanner& s) {
    std::string_view w = s.word();
    // The longest accepted word, "GEOMETRYCOLLECTIONZM", has 20 letters, so the 24-byte buffer
    // holds every valid one. Longer runs are rejected before copying.
    if (w.empty() || w.size() > 24) return std::nullopt;
    std::array<char, 24> up{};
    for (std::size_t i = 0; i < w.size(); ++i) up[i] = text::ascii_upper(w[i]);
    const std::string_view upper(up.data(), w.size());

    Header h;
    int extra = -1;
    bool found = false;
    for (const auto& kn : KIND_NAMES) {
        if (!upper.starts_with(kn.word)) continue;
        const int t = tag_ordinates(upper.substr(kn.word.size()));
        if (t == -2) continue;
        h.kind = kn.kind;
        extra = t;
        found = true;
        break;
    }
    if (!found) return std::nullopt;

    // A second word may be a separate tag, but only when none was fused to the kind word, and
    // EMPTY may follow it. For example, "POINT Z (1 2 3)" and "linestring zm empty" pass, while
    // "POINTZ Z" fails because the second tag is neither allowed nor EMPTY.
    if (s.next_is_letter()) {
        std::string_view second = s.word();
        std::array<char, 8> up2{};
        if (second.size() > up2.size()) return std::nullopt;
        for (std::size_t i = 0; i < second.size(); ++i) up2[i] = text::ascii_upper(second[i]);
        std::string_view upper2(up2.data(), second.size());
        const int t = tag_ordinates(upper2);
        if (t >= 0 && extra < 0) {
            extra = t;
            if (s.next_is_letter()) {
                second = s.word();
                if (!text::ascii_iequals(second, "EMPTY")) return std::nullopt;
                h.empty = true;
            }
        } else if (upper2 == "EMPTY") {
            h.empty = true;
        } else {
            return std::nullopt;
        }
    }
    // Without any tag, ord keeps its 2-to-4 default.
    if (extra >= 0) h.ord = {2 + extra, 2 + extra};
    return h;
}

// The body of any kind but the collection.
std::optional<Geometry> read_simple_body(Scanner& s, const Header& h) {
    Geometry g;
    bool ok = false;
    switch (h.kind) {
    case GeometryKind::Point: {
        Point pt;
        // A point always needs its bracketed position. For "POINT EMPTY", eat('(') fails, and the
        // check below also rejects an empty point on its own.
        ok = s.eat('(') && s.position(pt.coord, h.ord) && s.eat(')');
        g.value = pt;
        break;
    }
    case GeometryKind::LineString: {
        LineString v;
        // For EMPTY nothing more is read and the empty value stands. Any text left after EMPTY is
        // caught by the at_end check in parse_wkt_geometry.
        ok = h.empty || s.line_string(v, h.ord);
        g.value = std::move(v);
        break;
    }
    case GeometryKind::Polygon: {
        Polygon v;
        ok = h.empty || s.polygon(v, h.ord);
        g.value = std::move(v);
        break;
    }
    case GeometryKind::MultiPoint: {
        MultiPoint v;
        ok = h.empty || s.multi_point(v, h.ord);
        g.value = std::move(v);
        break;
    }
    case GeometryKind::MultiLineString: {
        MultiLineString v;
        ok = h.empty || s.multi_line_string(v, h.ord);
        g.value = std::move(v);
        break;
    }
    case GeometryKind::MultiPolygon: {
        MultiPolygon v;
        ok = h.empty || s.multi_polygon(v, h.ord);
        g.value = std::move(v);
        break;
    }
    // A collection is not read here; ok stays false, so this path gives none. Collections go
    // through read_collection.
    case GeometryKind::GeometryCollection: break;
    }
    if (!ok || (h.empty && h.kind == GeometryKind::Point)) return std::nullopt;
    return g;
}

// A geometry collection whose header has been read: members are gathered on
// an explicit stack of open collections.
std::optional<Geometry> read_collection(Scanner& s, const Header& outer) {
    // open holds the collections not yet closed, innermost last, and starts with the outer one.
    // For example, "GEOMETRYCOLLECTION(POINT(1 2),GEOMETRYCOLLECTION(POINT(3 4)))" pushes a second
    // entry at the inner header. Its ')' moves it into the outer one, and the final ')' empties
    // the stack and returns.
    if (outer.empty) return Geometry{GeometryCollection{}};
    if (!s.eat('(')) return std::nullopt;
    std::vector<GeometryCollection> open(1);
    for (;;) {
        // One member.
        auto h = read_header(s);
        if (!h) return std::nullopt;
        if (h->kind == GeometryKind::GeometryCollection && !h->empty) {
            // With the outer collection counted, at most MAX_WKT_NESTING collections are open at
            // once, which bounds the recursion in append_geometry, walk_coords and distance_to.
            if (open.size() >= std::size_t(MAX_WKT_NESTING)) return std::nullopt;
            if (!s.eat('(')) return std::nullopt;
            open.emplace_back();
            continue;
        }
        // An empty nested collection opens nothing and is stored as an empty member. A body that
        // fails, or a header on ')' as in "GEOMETRYCOLLECTION()", ends the parse.
        auto member = h->kind == GeometryKind::GeometryCollection ? std::optional<Geometry>(Geometry{GeometryCollection{}})
                                                                  : read_simple_body(s, *h);
        if (!member) return std::nullopt;
        open.back().members.push_back(std::move(*member));
        // Close every collection that ends here.
        for (;;) {
            // A ',' moves on to the next member of the innermost open collection. Each ')' closes
            // one level, so "))" can close two levels before the next member.
            if (s.eat(',')) break;
            if (!s.eat(')')) return std::nullopt;
            GeometryCollection done = std::move(open.back());
            open.pop_back();
            if (open.empty()) return Geometry{std::move(done)};
            open.back().members.push_back(Geometry{std::move(done)});
        }
    }
}

// ---- writing -----------------------------------------------------------------

void append_coord(std::string& out, const Coord& c) {
    // Only x and y are written, so a parsed Z or M never comes back out.
    append_wkt_number(out, c.x);
    out.push_back(' ');
    append_wkt_number(out, c.y);
}

void append_coords(std::string& out, const std::vector<Coord>& cs) {
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i) out.push_back(',');
        append_coord(out, cs[i]);
    }
}

// Rings are joined by "),(" but the caller writes the outer brackets. For example, two rings come
// out as "POLYGON((" r0 "),(" r1 "))".
void append_rings(std::string& out, const Polygon& p) {
    for (std::size_t i = 0; i < p.rings.size(); ++i) {
        if (i) out.append("),(");
        append_coords(out, p.rings[i]);
    }
}

void append_geometry(std::string& out, const Geometry& g) {
    std::visit(
        [&](const auto& v) {
            using T = std::remove_cvref_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Point>) {
                out.append("POINT(");
                append_coord(out, v.coord);
                out.push_back(')');
            } else if constexpr (std::is_same_v<T, LineString>) {
                if (v.coords.empty()) return void(out.append("LINESTRING EMPTY"));
                out.append("LINESTRING(");
                append_coords(out, v.coords);
                out.push_back(')');
            } else if constexpr (std::is_same_v<T, Polygon>) {
                if (v.rings.empty()) return void(out.append("POLYGON EMPTY"));
                out.append("POLYGON((");
                append_rings(out, v);
                out.append("))");
            } else if constexpr (std::is_same_v<T, MultiPoint>) {
                if (v.points.empty()) return void(out.append("MULTIPOINT EMPTY"));
                out.append("MULTIPOINT(");
                for (std::size_t i = 0; i < v.points.size(); ++i) {
                    // Every member is written in bracketed form, one of the two forms multi_point
                    // reads.
                    out.append(i ? ",(" : "(");
                    append_coord(out, v.points[i].coord);
                    out.push_back(')');
                }
                out.push_back(')');
            } else if constexpr (std::is_same_v<T, MultiLineString>) {
                if (v.lines.empty()) return void(out.append("MULTILINESTRING EMPTY"));
                out.append("MULTILINESTRING((");
                for (std::size_t i = 0; i < v.lines.size(); ++i) {
                    if (i) out.append("),(");
                    append_coords(out, v.lines[i].coords);
                }
                out.append("))");
            } else if constexpr (std::is_same_v<T, MultiPolygon>) {
                if (v.polygons.empty()) return void(out.append("MULTIPOLYGON EMPTY"));
                out.append("MULTIPOLYGON(((");
                for (std::size_t i = 0; i < v.polygons.size(); ++i) {
                    if (i) out.append(")),((");
                    append_rings(out, v.polygons[i]);
                }
                out.append(")))");
            } else {
                if (v.members.empty()) return void(out.append("GEOMETRYCOLLECTION EMPTY"));
                out.append("GEOMETRYCOLLECTION(");
                for (std::size_t i = 0; i < v.members.size(); ++i) {
                    if (i) out.push_back(',');
                    append_geometry(out, v.members[i]);  // depth bounded by the reader's cap
                }
                out.push_back(')');
            }
        },
        g.value);
}

// ---- distance ----------------------------------------------------------------

double point_distance(Coord a, Coord b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// r is where p projects onto the line through a and b, as a fraction of the segment, and values
// outside 0..1 are clamped to the nearer endpoint. Otherwise |s|·sqrt(len2) is the perpendicular
// distance. For example, p=(1,1), a=(0,0), b=(2,0) gives len2=4, r=0.5 and s=-0.5, so the distance
// is 0.5·2 = 1.
double segment_distance(Coord p, Coord a, Coord b) {
    if (a.x == b.x && a.y == b.y) return point_distance(p, a);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double r = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (r <= 0) return point_distance(p, a);
    if (r >= 1) return point_distance(p, b);
    const double s = ((a.y - p.y) * dx - (a.x - p.x) * dy) / len2;
    return std::fabs(s) * std::sqrt(len2);
}

double path_distance(Coord p, const std::vector<Coord>& cs) {
    // A lone position has no segment, so its point distance is used. An empty list skips the loop
    // and gives infinity.
    if (cs.size() == 1) return point_distance(p, cs[0]);
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < cs.size(); ++i) best = std::min(best, segment_distance(p, cs[i - 1], cs[i]));
    return best;
}

// Even-odd ray crossing; points on the ring may fall either way, which the
// caller covers by also measuring the distance to the ring.
bool ring_encloses(const Ring& r, Coord p) {
    bool inside = false;
    // j starts at the last index and r.size()-1 would wrap on an empty ring, so callers pass only
    // non-empty rings. Edges with equal y at both ends never pass the test, so the division cannot
    // be by zero. This includes the zero-length closing edge.
    for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        const Coord a = r[i];
        const Coord b = r[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

double polygon_distance(Coord p, const Polygon& poly) {
    if (poly.rings.empty()) return std::numeric_limits<double>::infinity();
    // A point inside the exterior and in no hole gives 0. A point in a hole or outside falls
    // through to the nearest edge of any ring, which also gives 0 for points on a boundary.
    if (!poly.rings[0].empty() && ring_encloses(poly.rings[0], p)) {
        bool in_hole = false;
        for (std::size_t i = 1; i < poly.rings.size() && !in_hole; ++i)
            in_hole = !poly.rings[i].empty() && ring_encloses(poly.rings[i], p);
        if (!in_hole) return 0;
    }
    double best = std::numeric_limits<double>::infinity();
    for (const auto& r : poly.rings)
        if (!r.empty()) best = std::min(best, path_distance(p, r));
    return best;
}

}  // namespace

std::optional<Geometry> parse_wkt_geometry(std::string_view text) {
    Scanner s(text);
    auto h = read_header(s);
    if (!h) return std::nullopt;
    auto g = h->kind == GeometryKind::GeometryCollection ? read_collection(s, *h) : read_simple_body(s, *h);
    // Text left over after a complete geometry, such as a second geometry, gives none.
    if (!g || !s.at_end()) return std::nullopt;
    return g;
}

void append_wkt_number(std::string& out, double v) {
    // Fixed notation of the shortest round trip: 1e308 takes 309 digits, the
    // smallest subnormal about 330 characters.
    char buf[512];
    // Fixed format without a precision asks for the shortest round-trip digits, so -0.0 prints as
    // "-0" and whole values print without ".0".
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    out.append(buf, r.ptr);
}

std::string write_wkt(const Geometry& g) {
    std::string out;
    // The reserve is only a size estimate of about 24 characters per position; longer output still
    // grows the string.
    out.reserve(coordinate_count(g) * 24 + 32);
    append_geometry(out, g);
    return out;
}

std::optional<Rect> bounding_rect(const Geometry& g) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // any and finite are tracked apart. A non-finite position skips the min/max update but still
    // makes the result none, so the rectangle never ignores a position without saying so.
    Rect r{inf, inf, -inf, -inf};
    bool any = false;
    bool finite = true;
    for_each_coord(g, [&](const Coord& c) {
        any = true;
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
            finite = false;
            return;
        }
        if (c.x < r.min_x) r.min_x = c.x;
        if (c.y < r.min_y) r.min_y = c.y;
        if (c.x > r.max_x) r.max_x = c.x;
        if (c.y > r.max_y) r.max_y = c.y;
    });
    if (!any || !finite) return std::nullopt;
    return r;
}

std::size_t coordinate_count(const Geometry& g) {
    std::size_t n = 0;
    // Ring closings and the positions in nested members are all counted.
    for_each_coord(g, [&](const Coord&) { ++n; });
    return n;
}

double distance_to(const Geometry& g, Coord p) {
    return std::visit(
        [&](const auto& v) -> double {
            using T = std::remove_cvref_t<decltype(v)>;
            constexpr double inf = std::numeric_limits<double>::infinity();
            if constexpr (std::is_same_v<T, Point>) {
                return point_distance(p, v.coord);
            } else if constexpr (std::is_same_v<T, LineString>) {
                // Empty members give infinity, so they never win the minimum; a geometry with no
                // positions at all gives infinity.
                return v.coords.empty() ? inf : path_distance(p, v.coords);
            } else if constexpr (std::is_same_v<T, Polygon>) {
                return polygon_distance(p, v);
            } else if constexpr (std::is_same_v<T, MultiPoint>) {
                double best = inf;
                for (const auto& pt : v.points) best = std::min(best, point_distance(p, pt.coord));
                return best;
            } else if constexpr (std::is_same_v<T, MultiLineString>) {
                double best = inf;
                for (const auto& l : v.lines)
                    if (!l.coords.empty()) best = std::min(best, path_distance(p, l.coords));
                return best;
            } else if constexpr (std::is_same_v<T, MultiPolygon>) {
                double best = inf;
                for (const auto& poly : v.polygons) best = std::min(best, polygon_distance(p, poly));
                return best;
            } else {
                double best = inf;
                // Recursion depth follows collection nesting, which the reader caps at
                // MAX_WKT_NESTING.
                for (const auto& m : v.members) best = std::min(best, distance_to(m, p));
                return best;
            }
        },
        g.value);
}

}  // namespace sodir
