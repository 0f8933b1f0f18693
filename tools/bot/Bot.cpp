// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/TForm1.h"
#include "enemies/Builder.h"
#include "enemies/Moving.h"
#include "enemies/Tama.h"
#include "platform/Input.h"
#include "playfield/Player.h"
#include "playfield/Shot.h"

namespace bot {

namespace {

// Turns an input bit into a one-bit mask; the key sets returned each tick are ORs of these masks.
constexpr Keys Bit(InputBit b) { return Keys(1) << int(b); }
constexpr Keys KLeft = Bit(InputBit::Left), KRight = Bit(InputBit::Right), KUp = Bit(InputBit::Up),
               KDown = Bit(InputBit::Down), KFire = Bit(InputBit::Button1);

// The hero's walk: three pixels a step between these limits, from 150, so always a multiple
// of three from 15 to 228.
constexpr int WalkStep = 3, LeftmostX = 15, RightmostX = 228;
// The hero's hit box in FirstHit is 16 wide and 32 high, with its top at y 280; only its x changes
// along a path.
constexpr int HeroW = 16, HeroTop = 280, HeroH = 32;
// How far ahead dangers are looked for, in ticks.
constexpr int Horizon = 80;
// Ticks the hero needs to get out of the way after a throw.
constexpr int GetAway = 16;
// Sentinel larger than any tick count within Horizon; callers test `hit < NoHit` to mean
// "something touches the hero".
constexpr int NoHit = 1 << 20;

// Integer division rounds down. For example, walking from 150 to 15 is 135 / 3 = 45 ticks.
int TicksToWalk(int from, int to) { return std::abs(to - from) / WalkStep; }

}  // namespace

// Only a reference to the game is kept, so the game object has to outlive the bot.
Bot::Bot(const TForm1& game, BotOptions options) : game_(game), options_(options) {}

// Copies the visible state into the bot's own fields: stone grid, hero, aim marker and next stone.
// It then updates the enemy and bullet tracks so that later steps of Decide read only this
// snapshot.
void Bot::Look() {
    for (int c = 0; c < GridSize; ++c)
        for (int r = 0; r < GridSize; ++r) grid_[c][r] = game_.Field.StoneGrid[c][r];
    // With no player object, the last seen x is kept. The sprite's X is rounded to the hero's
    // integer position.
    if (const tplayer* hero = game_.Player.get()) seenHero_.x = int(std::lround(hero->X));
    seenHero_.aiming = game_.Field.Hero.Aiming > 0;
    seenHero_.aim = game_.Field.Hero.AimIndex;
    // The game's straight-throw state is not read; the bot's own record of pressing "up" is used
    // instead.
    seenHero_.straight = straightPressed_;
    nextStone_ = game_.Field.Hero.NextStone;

    // Enemies and their bullets, followed from tick to tick.
    for (Track& t : tracks_) t.seen = -std::abs(t.seen);  // not seen yet this tick
    // Each tick's tracks end up with a positive `seen`. Any track whose sprite is missing keeps a
    // value of zero or less and is erased below.
    const TSpriteEngine& engine = game_.DXSpriteEngine1;
    for (int i = 0; i < engine.Count(); ++i) {
        const TSprite& s = engine.At(i);
        if (s.Dead()) continue;
        // A stone sprite is counted as a throw only the first time its token appears. `lastThrow_`
        // feeds the thinking pause in Decide.
        if (dynamic_cast<const TShot*>(&s)) {
            // A new stone in the air is a throw.
            const auto& token = s.AliveToken();
            if (std::find(shots_.begin(), shots_.end(), token) == shots_.end()) {
                shots_.push_back(token);
                ++throws_;
                lastThrow_ = tick_;
            }
            continue;
        }
        // Only the two tama sprite kinds are followed; every other sprite is ignored.
        const bool bullet = dynamic_cast<const tTamaShot*>(&s) != nullptr;
        if (!bullet && !dynamic_cast<const tTamasprite*>(&s)) continue;
        const auto& token = s.AliveToken();
        auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.token == token; });
        // The kind flags and size of a track are fixed when it is first seen.
        if (it == tracks_.end()) {
            Track t;
            t.token = token;
            t.bullet = bullet;
            t.builder = dynamic_cast<const ttamabuilder*>(&s) != nullptr;
            t.mean = dynamic_cast<const tMeanTama*>(&s) != nullptr;
            t.w = s.Width;
            t.h = s.Height;
            tracks_.push_back(t);
            it = tracks_.end() - 1;
        }
        Track& t = *it;
        // The negated count from the start of Look flips back, so `seen` counts the ticks this
        // sprite has been seen.
        t.seen = std::abs(t.seen) + 1;
        // Shifts the history so px[0] is this tick and px[4] four ticks ago.
        for (int k = 4; k > 0; --k) {
            t.px[k] = t.px[k - 1];
            t.py[k] = t.py[k - 1];
        }
        t.px[0] = t.x = s.X;
        t.py[0] = t.y = s.Y;
        // A bullet's speed is its last one-tick move. On its first tick it is assumed to fall at
        // 0.5 per tick.
        if (t.bullet) {
            if (t.seen >= 2) {
                t.vx = t.px[0] - t.px[1];
                t.vy = t.py[0] - t.py[1];
            } else {
                t.vx = 0;
                t.vy = 0.5;
            }
        } else if (t.seen >= 5) {
            // Speed is averaged over four ticks. The acceleration of a mean enemy comes from two
            // two-tick moves. For example, with py[0] = 120, py[2] = 110 and py[4] = 104, v1 = 10
            // and v2 = 6, giving ay = (10 − 6) / 4 = 1.
            t.vx = (t.px[0] - t.px[4]) / 4;
            t.vy = (t.py[0] - t.py[4]) / 4;
            const double v1 = t.py[0] - t.py[2], v2 = t.py[2] - t.py[4];
            t.ay = t.mean ? (v1 - v2) / 4 : 0;
        } else if (t.seen >= 2) {
            // With two to four sightings, the one-tick move is used and ay keeps its previous
            // value.
            t.vx = t.px[0] - t.px[1];
            t.vy = t.py[0] - t.py[1];
        }
    }
    // Drops every track not seen this tick, so track indices change here and only here.
    std::erase_if(tracks_, [](const Track& t) { return t.seen <= 0; });
    // Forgets stones whose token now holds a null pointer, keeping `shots_` small.
    std::erase_if(shots_, [](const std::shared_ptr<TSprite*>& t) { return *t == nullptr; });
}

// Applies the held keys to the seen hero the way the bot expects the game to. While walking, left
// and right move three pixels within bounds, and fire starts aiming. While aiming, a single
// direction key acts in the priority order left, right, up, down. Steering stops once the arc
// point, offset by x − 38, would leave 20 to 214. Fire then throws, taking the aim Launch reports
// and ending both aiming and straight.
Bot::Hero Bot::Predict(const Hero& now, Keys held) const {
    Hero h = now;
    const double playerX = now.x - 38;
    if (!h.aiming) {
        if (held & KLeft) {
            if (h.x > 16) h.x -= WalkStep;
        } else if (held & KRight) {
            if (h.x < 226) h.x += WalkStep;
        }
        if (held & KFire) h.aiming = true;
        return h;
    }
    if (held & KLeft) {
        if (h.aim > 1 && arc_.X[h.aim] + playerX > 20) --h.aim;
    } else if (held & KRight) {
        if (h.aim < 59 && arc_.X[h.aim] + playerX < 214) ++h.aim;
    } else if (held & KUp) {
        h.straight = true;
        h.aim = 32;
    } else if (held & KDown) {
        h.aiming = false;
    }
    if ((held & KFire) && h.aiming) {
        h.aim = Launch(arc_, {h.x, h.aim, h.straight}).aimUsed;
        h.aiming = false;
        h.straight = false;
    }
    return h;
}

// Steps the aim index one unit at a time from `from` to `to` under the same limits as Predict. It
// fails at the first refused step and is true when from equals to.
bool Bot::CanSteer(int heroX, int from, int to) const {
    const double playerX = heroX - 38;
    for (int a = from; a != to;) {
        if (to < a) {
            if (!(a > 1 && arc_.X[a] + playerX > 20)) return false;
            --a;
        } else {
            if (!(a < 59 && arc_.X[a] + playerX < 214)) return false;
            ++a;
        }
    }
    return true;
}

// `id` is the index into `tracks_`; it stays valid only until the next Look erases tracks.
std::vector<Mover> Bot::Movers(bool bullets) const {
    std::vector<Mover> out;
    for (const Track& t : tracks_) {
        if (t.bullet != bullets) continue;
        Mover m;
        m.x = t.x;
        m.y = t.y;
        m.vx = t.vx;
        m.vy = t.vy;
        m.w = t.w;
        m.h = t.h;
        m.id = int(&t - tracks_.data());
        out.push_back(m);
    }
    return out;
}

// For each tick t from 1, the hero stands at path[t − 1] and each track is moved t ticks along its
// speed. The first overlap wins, and the earliest tick checked returns first. The grown box
// margins are 3 for bullets, 5 for plain enemies and 8 for mean ones.
int Bot::FirstHit(const std::vector<int>& path, int* who, int ignore) const {
    for (int t = 1; t <= int(path.size()); ++t) {
        const Box hero{path[t - 1], HeroTop, HeroW, HeroH};
        for (const Track& k : tracks_) {
            if (int(&k - tracks_.data()) == ignore) continue;
            double x = k.x + k.vx * t, y = k.y + k.vy * t;
            int margin = 3;
            if (!k.bullet) {
                margin = k.mean ? 8 : 5;
                if (k.mean) {
                    // Flyers turn at the walls; divers speed up on the way down and turn back
                    // just below the hero's line.
                    y += 0.5 * std::clamp(k.ay, 0.0, 0.2) * t * t;
                    // Reflects y about 284. A predicted 300 becomes 268. x bounces between 20 and
                    // 214 with a period of 388: x = 230 gives u = 210, which folds to 178, so x =
                    // 198.
                    if (y > 284) y = 568 - y;
                    const double span = 214 - 20;
                    double u = std::fmod(x - 20, 2 * span);
                    if (u < 0) u += 2 * span;
                    x = 20 + (u > span ? 2 * span - u : u);
                }
                // Enemies whose bottom is still above y 240 are not counted as threats.
                if (y + k.h < HeroTop - 40) continue;
            }
            const Box box{int(x) - margin, int(y) - margin, k.w + 2 * margin, k.h + 2 * margin};
            if (Overlap(hero, box)) {
                if (who) *who = int(&k - tracks_.data());
                return t;
            }
        }
    }
    return NoHit;
}

// Always returns Horizon entries, starting one tick ahead. The last step is cut short to land
// exactly on `to`, and the path then stays there.
std::vector<int> Bot::PathTo(int from, int to) const {
    std::vector<int> path;
    int x = from;
    for (int t = 0; t < Horizon; ++t) {
        if (x < to) x = std::min(x + WalkStep, to);
        else if (x > to) x = std::max(x - WalkStep, to);
        path.push_back(x);
    }
    return path;
}

// Takes the 24-pixel columns the enemy spans, measured from x 20 and clamped to 0 to 8. For each,
// it counts the filled cells from the row below the enemy's bottom down to row 11 and returns the
// smallest count. For example, y = 50 and h = 23 give a bottom row of 72 / 24 = 3, so counting
// starts at row 4.
int Bot::Cover(const Grid& grid, const Mover& e) const {
    const int first = std::clamp(int(std::floor((e.x - 20) / 24)), 0, 8);
    const int last = std::clamp(int(std::floor((e.x + e.w - 1 - 20) / 24)), 0, 8);
    const int below = std::max(1, int((e.y + e.h - 1) / 24) + 1);
    int best = 1 << 20;
    for (int c = first; c <= last; ++c) {
        int n = 0;
        for (int r = below; r <= 11; ++r) n += grid[c][r] > 0;
        best = std::min(best, n);
    }
    return best == (1 << 20) ? 0 : best;
}

// Scores a simulated flight: direct hits, cover removed (120 per cell), and a bonus or penalty for
// each outcome.
double Bot::Evaluate(const Flight& f, const std::vector<Mover>& enemies, int delay, int kind) const {
    double v = 0;
    // Base 1000, builders 800, plus 300 for mean enemies and 200 below y 180. A low mean builder
    // scores 800 + 300 + 200 = 1300.
    auto enemyValue = [&](const Mover& e) {
        double value = 1000;
        const Track& t = tracks_[std::size_t(e.id)];
        if (t.builder) value = 800;
        if (t.mean) value += 300;
        if (e.y > 180) value += 200;
        return value;
    };
    if (f.enemyHit >= 0) v += enemyValue(enemies[std::size_t(f.enemyHit)]) * (kind == PowerStone ? 2 : 1);
    if (f.outcome == Flight::HitsBullet) v += 10;

    // What the clearing does for the enemies still hidden behind stones.
    double coverGain = 0;
    for (const Mover& e : enemies) coverGain += Cover(grid_, e) - Cover(f.after, e);

    // Enemies are moved to the tick the stone arrives (delay plus flight steps) before testing
    // them against the bomb blast or laser band.
    const int when = delay + f.steps;
    auto at = [&](const Mover& e) {
        return Box{int(e.x + e.vx * when), int(e.y + e.vy * when), e.w, e.h};
    };
    switch (f.outcome) {
        case Flight::Special:
            if (f.special == BombStone) {
                for (const Mover& e : enemies)
                    if (Overlap(at(e), BombBlast(f.probeCol, f.probeRow))) v += enemyValue(e) * 1.1;
            } else if (f.special == LaserStone) {
                for (const Mover& e : enemies)
                    if (Overlap(at(e), LaserBand(f.probeRow))) v += enemyValue(e);
            } else if (f.special == TimerStone) {
                v += 60;
            } else {
                v += 20;
            }
            v += 6 * f.cleared + 120 * coverGain;
            break;
        // Clearing two or more is rewarded. Otherwise there is a −40 penalty, plus 40 more per row
        // below 7, so landing on row 9 costs a further 80.
        case Flight::Settles:
            if (f.cleared >= 2) {
                v += 10 * f.cleared + 120 * coverGain + 5;
            } else {
                v += -40 + 120 * coverGain;
                if (f.landRow >= 8) v -= 40 * (f.landRow - 7);
            }
            break;
        case Flight::FallsOut:
            if (kind == PowerStone)
                v += 8 * f.cleared + 120 * coverGain;
            else if (f.enemyHit < 0)
                v -= 15;
            break;
        case Flight::Stuck: v -= 200; break;
        default: break;
    }
    return v;
}

// Tries all 72 standing spots from 15 to 228. At each spot it tries a straight throw and every aim
// from 1 to 59 that can be steered to, then keeps the highest score. Leaving an aim elsewhere
// costs an extra tick for "down". `from` is the current aim when already aiming here, otherwise
// the game's marker.
void Bot::ChoosePlan(const Hero& hero) {
    const std::vector<Mover> enemies = Movers(false), bullets = Movers(true);
    const int kind = nextStone_;
    const bool flyers = std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.mean; });
    Plan best;
    best.value = -1e9;
    for (int x = LeftmostX; x <= RightmostX; x += WalkStep) {
        const bool here = x == hero.x;
        const int walk = TicksToWalk(hero.x, x) + (hero.aiming && !here ? 1 : 0);
        const int from = hero.aiming && here ? hero.aim : game_.Field.Hero.AimIndex;
        int who = -1;
        const std::vector<int> path = PathTo(hero.x, x);
        const int hit = FirstHit(path, &who);
        auto consider = [&](const Throw& t, int steer) {
            // One tick to start aiming unless already aiming here, plus at least one tick to steer
            // or throw. Walking 10 ticks and steering 4 gives stand = 5 and delay = 1 + 10 + 5 + 1
            // = 17.
            const int stand = (hero.aiming && here ? 0 : 1) + std::max(1, steer);
            const int delay = 1 + walk + stand + 1;
            // Risky means the first hit comes before the hero can get away after throwing.
            const bool risky = hit < NoHit && hit <= walk + stand + GetAway;
            // Hopeless unless the throw itself takes out what is coming.
            if (risky && hit <= walk + stand + 1) return;
            const Flight f = Fly(grid_, Launch(arc_, t), kind, enemies, bullets, delay);
            // A risky throw is kept only if it hits that same track before it arrives and no other
            // track then reaches the hero within the getaway time.
            if (risky) {
                const int target = f.enemyHit >= 0 ? enemies[std::size_t(f.enemyHit)].id : -1;
                if (target != who || delay + f.steps >= hit) return;
                const int next = FirstHit(path, nullptr, who);
                if (next < NoHit && next <= walk + stand + GetAway) return;
            }
            double value = Evaluate(f, enemies, delay, kind) - 0.8 * delay;
            // A counter throw outweighs any normal throw. Spots near the walls are penalised while
            // flyers exist. A spot hit at tick 50 loses 4 × 30 = 120.
            if (risky) value += 1500;
            if (flyers && (x < 45 || x > 198)) value -= 300;
            // Somewhere that stays clear longer is worth a little walk.
            if (!risky && hit < NoHit) value -= 4.0 * (Horizon - std::min(Horizon, hit));
            // Strictly greater, so on ties the first candidate found stays: lower x, and straight
            // before angled.
            if (value > best.value) {
                best.valid = true;
                best.how = t;
                best.value = value;
                best.enemy = f.enemyHit >= 0 ? enemies[std::size_t(f.enemyHit)].id : -1;
                best.counter = risky;
            }
        };
        consider({x, 32, true}, 1);
        for (int a = 1; a <= 59; ++a)
            if (CanSteer(x, from, a)) consider({x, a, false}, std::abs(a - from));
    }
    // The grid and stone are snapshotted so Decide can notice when the plan no longer fits.
    best.madeAt = tick_;
    best.kind = kind;
    plan_ = best;
    planGrid_ = grid_;
    planStone_ = kind;
}

// Aiming first has to be cancelled, since Predict lets the hero walk only when not aiming.
// Otherwise it picks the spot that stays clear longest (NoHit counts as best), breaks ties by the
// shortest walk, and returns a single step towards it.
Keys Bot::Escape(const Hero& hero) {
    if (hero.aiming) return KDown;
    int bestX = hero.x, bestHit = -1, bestDist = 1 << 20;
    for (int x = LeftmostX; x <= RightmostX; x += WalkStep) {
        const int hit = FirstHit(PathTo(hero.x, x));
        const int dist = std::abs(x - hero.x);
        if (hit > bestHit || (hit == bestHit && dist < bestDist)) {
            bestHit = hit;
            bestX = x;
            bestDist = dist;
        }
    }
    if (bestX < hero.x) return KLeft;
    if (bestX > hero.x) return KRight;
    return 0;
}

// Returns one tick's keys towards the plan. Fire is pressed only if it was not held last tick. A
// wrong spot or an unwanted straight state is cancelled with "down".
Keys Bot::Execute(const Hero& hero) {
    const Throw& t = plan_.how;
    const bool fireFree = !(held_ & KFire);
    if (!hero.aiming) {
        if (hero.x < t.heroX) return KRight;
        if (hero.x > t.heroX) return KLeft;
        return fireFree ? KFire : 0;
    }
    if (hero.x != t.heroX) return KDown;
    if (t.straight) return fireFree ? KUp | KFire : 0;
    if (hero.straight) return KDown;  // would throw straight whatever the marker says
    const int d = t.aim - hero.aim;
    Keys k = d < 0 ? KLeft : d > 0 ? KRight : 0;
    // Predict applies the steering key before fire in the same tick, so one step away still throws
    // at the planned aim.
    if (std::abs(d) <= 1 && fireFree) k |= KFire;
    return k;
}

// The order matters. Look refreshes the snapshot, and Predict uses the keys sent last tick. Danger
// decides between replanning, countering and escaping, then the thinking pause may hold back fire.
Keys Bot::Decide() {
    ++tick_;
    Look();
    if (game_.GameState != gsPlaying) {
        held_ = 0;
        return 0;
    }
    const Hero hero = Predict(seenHero_, held_);

    Keys keys = 0;
    // Danger first: where the hero stands, or is going, must stay clear for a while.
    const int goal = plan_.valid && !game_.Field.MapSlide ? plan_.how.heroX : hero.x;
    const int hit = FirstHit(PathTo(hero.x, goal));
    const bool standing = !hero.aiming && goal == hero.x;
    // A hero standing or aiming must stay clear for 20 ticks; a walking hero for the walk plus 16.
    const int need = standing || hero.aiming ? 4 + GetAway : TicksToWalk(hero.x, goal) + GetAway;
    const bool danger = hit < NoHit && hit <= need;
    if (game_.Field.MapSlide) {
        keys = danger ? Escape(hero) : 0;
    } else {
        // A plan is replanned on danger, or when no plan is being kept and the current one is
        // invalid, stale or older than 12 ticks. An aiming hero keeps an unchanged plan for up to
        // 40 ticks.
        const bool changed = grid_ != planGrid_ || nextStone_ != planStone_;
        const bool keep = hero.aiming && plan_.valid && !changed && tick_ - plan_.madeAt < 40;
        if (danger || (!keep && (!plan_.valid || changed || tick_ - plan_.madeAt > 12))) ChoosePlan(hero);
        if (danger) {
            // Shoot down what is coming if that can be done in time, else get out of the way.
            if (plan_.valid && plan_.counter) {
                keys = Execute(hero);
            } else {
                keys = Escape(hero);
                plan_.valid = false;
            }
        } else if (plan_.valid) {
            // Rather than pile up stones for nothing, wait a while for a better chance.
            const bool poor = plan_.value < -30;
            if (!poor) lastGood_ = tick_;
            keys = poor && tick_ - lastGood_ < 180 ? (hero.aiming ? KDown : 0) : Execute(hero);
        }
    }
    // A person takes a moment between throws, less when something is coming for him.
    int think = options_.thinkTicks;
    if (plan_.counter || FirstHit(PathTo(hero.x, hero.x)) < NoHit) think = std::min(think, 8);
    if ((keys & KFire) && !hero.aiming && tick_ < lastThrow_ + think) keys &= ~KFire;
    // A throw ends the plan, so the next tick replans. "Up" while aiming is remembered for the
    // next Look.
    if ((keys & KFire) && hero.aiming) {
        straightPressed_ = false;
        plan_.valid = false;
    } else if ((keys & KUp) && hero.aiming) {
        straightPressed_ = true;
    }
    if (options_.trace) {
        for (const Track& t : tracks_)
            if (t.y > 150)
                std::fprintf(stderr, "   %s at %.0f,%.0f v %.2f,%.2f\n", t.bullet ? "bullet" : t.mean ? "mean" : "plain", t.x, t.y, t.vx, t.vy);
        std::fprintf(stderr, "t%d last %d hit %d hero %d%s aim %d stone %d plan %s x%d a%d%s v%.0f keys %x enemies %d\n", tick_, lastThrow_, hit,
                     hero.x, hero.aiming ? " aiming" : "", hero.aim, nextStone_, plan_.valid ? "yes" : "no",
                     plan_.how.heroX, plan_.how.aim, plan_.how.straight ? " up" : "", plan_.value, keys,
                     game_.Field.EnemyCount);
    }
    // Predict reads this as the keys the game sees next tick.
    held_ = keys;
    return keys;
}

}  // namespace bot
