#include "platform/Pictures.h"

#include <algorithm>
#include <cctype>

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

int PictureItem::PatternCount() const {
    const int pw = PatternW(), ph = PatternH();
    if (pw <= 0 || ph <= 0) return 0;
    return (Picture.Width() / pw) * (Picture.Height() / ph);
}

Rect PictureItem::PatternRect(int pattern) const {
    const int pw = PatternW(), ph = PatternH();
    const int across = pw > 0 ? Picture.Width() / pw : 0;
    if (across <= 0) return {};
    const int x = (pattern % across) * pw, y = (pattern / across) * ph;
    return {x, y, x + pw, y + ph};
}

void PictureItem::Draw(Bitmap& target, int x, int y, int pattern) const {
    if (pattern < 0 || pattern >= PatternCount()) return;
    target.Draw(Picture, PatternRect(pattern), x, y, Transparent);
}

void PictureItem::StretchDraw(Bitmap& target, const Rect& to, int pattern) const {
    if (pattern < 0 || pattern >= PatternCount()) return;
    target.StretchDraw(Picture, PatternRect(pattern), to, Transparent);
}

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}
}  // namespace

PatternCanvas::PatternCanvas(PictureItem& item, int pattern)
    : picture_(item.Picture),
      area_(pattern >= 0 && pattern < item.PatternCount() ? item.PatternRect(pattern) : Rect{}) {}

void PatternCanvas::FillRect(const Rect& r, Colour c) {
    picture_.FillRect(Intersect({r.Left + area_.Left, r.Top + area_.Top, r.Right + area_.Left,
                                 r.Bottom + area_.Top},
                                area_),
                      c);
}

void PatternCanvas::Draw(const PictureItem& source, int x, int y, int pattern) {
    if (pattern < 0 || pattern >= source.PatternCount()) return;
    const Rect from = source.PatternRect(pattern);
    const Rect to{area_.Left + x, area_.Top + y, area_.Left + x + from.Width(),
                  area_.Top + y + from.Height()};
    const Rect clipped = Intersect(to, area_);
    if (clipped.Width() <= 0 || clipped.Height() <= 0) return;
    const Rect part{from.Left + clipped.Left - to.Left, from.Top + clipped.Top - to.Top,
                    from.Left + clipped.Right - to.Left, from.Top + clipped.Bottom - to.Top};
    picture_.Draw(source.Picture, part, clipped.Left, clipped.Top, source.Transparent);
}
