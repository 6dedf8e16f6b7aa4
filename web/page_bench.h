// The page's ?bench mode: the cost of screen 4's pass in this browser, measured as the native
// benchmark measures it (bench/screen_steps_bench.cpp, BM_WholePass/screen:4).
#pragma once

namespace web {

// Runs the program on a headless display, brings up screen 4 and times whole passes in
// samples, giving the page back to the browser between samples; says the median on the page.
int runPassBench();

}  // namespace web
