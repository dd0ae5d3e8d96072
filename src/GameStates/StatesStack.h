// The state stack is kept by Game (its push, pop, clear and change operations are Game
// members); this header names its size.
#pragma once

constexpr int STATES_STACK_SIZE = 10;
