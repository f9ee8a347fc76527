// The one translation unit that holds doctest's runner for the toolkit-free tests.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
