// The ball: one step against the walls, and the ball set's contacts in one pass.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "motion/ball.h"
#include "program_run.h"

namespace {

// Checks CBall::Step and the contact pass of CScreenWnd::MoveBalls by setting positions and
// velocities, moving once and comparing with literal results. BallState is the value both tables
// are written in, and place and stateOf carry it to and from a CBall. Wall cases need only a bare
// ball, while contact cases work on the window's own m_balls, which withWindow reaches by running
// the program. Contact cases share those balls one after another, so each places both of its balls
// first.
struct BallState {
    int x, y, dx, dy;
    friend bool operator==(const BallState&, const BallState&) = default;
    // Lets a failed EXPECT_EQ print the position and velocity; without it GoogleTest would show
    // the struct's raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const BallState& s)
    {
        return os << "(" << s.x << ", " << s.y << ") moving (" << s.dx << ", " << s.dy << ")";
    }
};

void place(CBall& ball, BallState s)
{
    ball.SetPosition(s.x, s.y);
    ball.m_dx = s.dx;
    ball.m_dy = s.dy;
}

// Width, bounds and m_bContact are not part of the state, so tests that care about them check them
// separately.
BallState stateOf(const CBall& ball) { return {ball.m_x, ball.m_y, ball.m_dx, ball.m_dy}; }

// Runs `f` on the program's main window, on a screen that leaves the balls alone.
void withWindow(const std::function<void(CScreenWnd&)>& f)
{
    ProgramRun run;
    bool ran = false;
    run.runScreen(0, 1, [&] {
        ran = true;
        f(*ProgramRun::wnd());
    });
    // Without this, a run that never reached the callback would pass with none of its checks made.
    EXPECT_TRUE(ran);
}

TEST(Ball, ANewBallIsAHundredSquareMovingDownRightInsideTheScreen)
{
    CBall ball;
    ball.SetPosition(5, 7);
    EXPECT_EQ(stateOf(ball), (BallState{5, 7, 1, 1}));
    EXPECT_EQ(ball.m_width, 100);
    EXPECT_EQ(ball.m_height, 100);
    EXPECT_FALSE(ball.m_bContact);
    EXPECT_EQ(ball.m_minX, 0);
    EXPECT_EQ(ball.m_minY, 0);
    // The bounds are for the ball's top-left corner: 800 - 100 across, and 600 - 100 down.
    EXPECT_EQ(ball.m_maxX, 700);
    EXPECT_EQ(ball.m_maxY, 500);
}

struct StepCase {
    const char* what;
    BallState before;
    BallState after;
};

// A wall acts only when the step goes past a bound, not when it lands on it. From (699, 50) moving
// (3, 3), x becomes 702, is put back to 700 and dx turns; y becomes 53 and the lift makes it 52.
// From (699, 0) moving (3, -3), the right wall sets x to 700 and the top wall then takes it to
// 699.
const StepCase kStepCases[] = {
    {"free flight", {300, 200, 3, -3}, {303, 197, 3, -3}},
    {"right wall puts it on the bound and lifts it a pixel", {699, 50, 3, 3}, {700, 52, -3, 3}},
    {"right then top wall in one step", {699, 0, 3, -3}, {699, 0, -3, 3}},
    {"right wall makes no lift at the top edge", {698, 0, 3, 0}, {700, 0, -3, 0}},
    {"top wall moves it a pixel left", {10, 1, 3, -3}, {12, 0, 3, 3}},
    {"top wall on the right bound moves it off the bound", {697, 1, 3, -3}, {699, 0, 3, 3}},
    {"top-left corner: no correction at x 0", {0, 1, -3, -3}, {0, 0, 3, 3}},
    {"left and bottom walls make no correction", {1, 499, -3, 3}, {0, 500, 3, -3}},
    {"resting on the right bound is no bounce", {700, 100, 0, 1}, {700, 101, 0, 1}},
    {"landing on the top-left bounds is no bounce", {3, 3, -3, -3}, {0, 0, -3, -3}},
    {"landing on the bottom-right bounds is no bounce", {697, 497, 3, 3}, {700, 500, 3, 3}},
};

TEST(Ball, StepBouncesOffTheFourWalls)
{
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.what);
        // A new ball for each case, so nothing but the placed state can influence the step.
        CBall ball;
        place(ball, c.before);
        ball.Step();
        EXPECT_EQ(stateOf(ball), c.after);
    }
}

struct ContactCase {
    const char* what;
    BallState a, b;  // balls 0 and 1 before MoveBalls(2)
    BallState aAfter, bAfter;
};

// Touching means a truncated centre distance below 100: 51 and 86 give the root of 9997, about
// 99.98, which counts as 99. A contact points the velocity away from the partner and does not
// simply negate it, so balls already parting keep their course. Contacts come before the step: in
// the last case dx turns to -3, x goes from 1 to -2, and the wall puts it at 0 and turns dx back
// to 3.
const ContactCase kContactCases[] = {
    {"centres 90 apart on a level turn horizontally only",
     {100, 100, 1, 1},
     {190, 100, -1, 1},
     {99, 101, -1, 1},
     {191, 101, 1, 1}},
    {"centres exactly 100 apart do not touch",
     {150, 150, 1, 1},
     {250, 150, -1, 1},
     {151, 151, 1, 1},
     {249, 151, -1, 1}},
    {"60 and 79 apart (99.2) touch and turn on both axes",
     {100, 100, 1, 1},
     {160, 179, -1, -1},
     {99, 99, -1, -1},
     {161, 180, 1, 1}},
    {"51 and 86 apart (99.98) touch: the distance is truncated",
     {100, 100, 1, 1},
     {151, 186, 0, 0},
     {99, 99, -1, -1},
     {151, 186, 0, 0}},
    {"overlapping balls moving apart keep going apart",
     {100, 100, -1, -1},
     {160, 179, 1, 1},
     {99, 99, -1, -1},
     {161, 180, 1, 1}},
    {"a wall turns the velocity the contact left",
     {1, 100, 3, 3},
     {91, 100, 0, 0},
     {0, 103, 3, 3},
     {91, 100, 0, 0}},
};

TEST(BallSet, TouchingBallsStopHeadingForEachOther)
{
    withWindow([](CScreenWnd& w) {
        for (const ContactCase& c : kContactCases) {
            SCOPED_TRACE(c.what);
            place(w.m_balls[0], c.a);
            place(w.m_balls[1], c.b);
            // Contacts are judged from the positions before the pass. In the first case, had ball
            // 0 already moved to (99, 101), the pair would no longer be level when ball 1 is
            // judged.
            w.MoveBalls(2);
            EXPECT_EQ(stateOf(w.m_balls[0]), c.aAfter);
            EXPECT_EQ(stateOf(w.m_balls[1]), c.bAfter);
            // The contact flag has to be down again once the pass ends, for pairs that touched as
            // well.
            EXPECT_FALSE(w.m_balls[0].m_bContact);
            EXPECT_FALSE(w.m_balls[1].m_bContact);
        }
    });
}

TEST(BallSet, ABallTouchingTwoAnswersTheLowerIndex)
{
    // The middle ball touches one partner on its right and one below: which one it answers
    // shows in which velocity component turns.
    for (int middle = 0; middle < 3; ++middle) {
        SCOPED_TRACE(middle);
        withWindow([middle](CScreenWnd& w) {
            // The partners' indices in ascending order: 1 and 2, 0 and 2, then 0 and 1 as `middle`
            // goes from 0 to 2.
            const int first = middle == 0 ? 1 : 0;
            const int second = middle == 2 ? 1 : 2;
            place(w.m_balls[middle], {100, 100, 1, 1});
            place(w.m_balls[first], {190, 100, 0, 0});   // right: turns dx
            // The partners are about 127 apart, so they do not touch each other.
            place(w.m_balls[second], {100, 190, 0, 0});  // below: would turn dy
            w.MoveBalls(3);
            // Answering the partner below would have given (101, 99) moving (1, -1) instead.
            EXPECT_EQ(stateOf(w.m_balls[middle]), (BallState{99, 101, -1, 1}));
        });
    }
}

TEST(BallSet, TheTouchLimitIsTheFirstBallsWidth)
{
    withWindow([](CScreenWnd& w) {
        place(w.m_balls[2], {100, 100, 0, 0});
        place(w.m_balls[3], {190, 100, 0, 0});
        EXPECT_TRUE(w.BallsTouch(w.m_balls[2], w.m_balls[3]));
        // Ball 0 is not in the pair, yet its width sets the limit. The centres are 90 apart, and
        // 90 is not below 90; at 91 they touch again.
        w.m_balls[0].m_width = 90;
        EXPECT_FALSE(w.BallsTouch(w.m_balls[2], w.m_balls[3]));
        w.m_balls[0].m_width = 91;
        // The arguments are swapped here, as the answer must not depend on their order.
        EXPECT_TRUE(w.BallsTouch(w.m_balls[3], w.m_balls[2]));
    });
}

TEST(BallSet, APassCoversOnlyTheFirstCountBalls)
{
    withWindow([](CScreenWnd& w) {
        // Balls 0 and 1 overlap head-on; ball 2 waits elsewhere.
        place(w.m_balls[0], {100, 100, 1, 1});
        place(w.m_balls[1], {150, 100, -1, 1});
        place(w.m_balls[2], {400, 300, 3, 3});

        // A count of zero or less must leave even an overlapping pair as it is, neither moved nor
        // turned.
        w.MoveBalls(0);
        w.MoveBalls(-1);
        EXPECT_EQ(stateOf(w.m_balls[0]), (BallState{100, 100, 1, 1}));
        EXPECT_EQ(stateOf(w.m_balls[1]), (BallState{150, 100, -1, 1}));

        // Alone, ball 0 has nothing to touch: it flies on, into ball 1.
        w.MoveBalls(1);
        // The centres are only 50 apart, so with ball 1 in the pass dx would have turned to -1.
        EXPECT_EQ(stateOf(w.m_balls[0]), (BallState{101, 101, 1, 1}));
        EXPECT_EQ(stateOf(w.m_balls[1]), (BallState{150, 100, -1, 1}));
        EXPECT_EQ(stateOf(w.m_balls[2]), (BallState{400, 300, 3, 3}));
        EXPECT_FALSE(w.m_balls[0].m_bContact);
        EXPECT_FALSE(w.m_balls[1].m_bContact);
    });
}

TEST(BallSet, TheWindowPlacesTheTwelveBalls)
{
    // The first two balls move 1 pixel a step on each axis and the other ten move 3. The values
    // hold only before any pass has run, which is why withWindow uses a screen that moves no
    // balls.
    const BallState expected[12] = {
        {100, 150, 1, 1}, {470, 400, 1, 1}, {50, 55, 3, 3},  {150, 65, 3, 3},
        {550, 85, 3, 3},  {650, 155, 3, 3}, {70, 355, 3, 3}, {100, 255, 3, 3},
        {250, 155, 3, 3}, {450, 355, 3, 3}, {600, 38, 3, 3}, {180, 255, 3, 3},
    };
    withWindow([&](CScreenWnd& w) {
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(stateOf(w.m_balls[i]), expected[i]) << "ball " << i;
            EXPECT_FALSE(w.m_balls[i].m_bContact) << "ball " << i;
        }
    });
}

}  // namespace
