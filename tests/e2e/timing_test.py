"""The shake's timing analysis on made-up samples: each case ends in the verdict that its
samples allow, and a sampler that fell behind never passes a short hold nor fails a sound
one as the program's fault.

Usage: timing_test.py"""

import unittest

from timing import TOLERANCE_MS, TooSlowToMeasure, check_holds

STEPS, HOLD, TOTAL = [24, 16, 24], 40, 120


def changes(*brackets):
    """The sampler's first line, the edge at 32, then (before, after, edge) for each change."""
    return [(0.0, 1.0, 32), *brackets]


# name, changes, the sampler's longest gap, the verdict, a part of its message
CASES = [
    ("each step held 40 ms, samples 2 ms apart",
     changes((99, 101, 24), (139, 141, 16), (179, 181, 24), (219, 221, 32)), 2,
     "passes", None),
    ("each step held 39 ms: within the tolerance",
     changes((99, 100, 24), (138, 139, 16), (177, 178, 24), (216, 217, 32)), 1,
     "passes", None),
    ("the middle step held 20 ms, samples 2 ms apart",
     changes((99, 101, 24), (139, 141, 16), (159, 161, 24), (199, 201, 32)), 2,
     "wrong", "left 16 stayed on the screen for at most 22.0 ms"),
    ("each step held 36 ms, so the whole shake 108",
     changes((99, 100, 24), (135, 136, 16), (171, 172, 24), (207, 208, 32)), 1,
     "wrong", "the whole shake stayed on the screen for at most 109.0 ms"),
    # The longest bound, 60 ms, would pass this; the shortest, 20, can't tell.
    ("the first step held 20 ms, samples 20 ms apart",
     changes((80, 100, 24), (120, 140, 16), (160, 180, 24), (200, 220, 32)), 20,
     "too slow", "the machine was too slow to measure: 20 ms between samples"),
    ("each step held 40 ms, samples 20 ms apart",
     changes((90, 110, 24), (130, 150, 16), (170, 190, 24), (210, 230, 32)), 20,
     "too slow", "the machine was too slow to measure: 20 ms between samples"),
    ("one late answer, 30 ms, at the middle step's end",
     changes((99, 101, 24), (139, 141, 16), (170, 200, 24), (239, 241, 32)), 30,
     "too slow", "the machine was too slow to measure: 30 ms between samples"),
    ("the middle step never shown, samples 3 ms apart",
     changes((99, 101, 24), (179, 181, 32)), 3,
     "wrong", "the picture's edge went [32, 24, 32]"),
    ("the middle step unseen, samples 50 ms apart",
     changes((90, 140, 24), (190, 240, 32)), 50,
     "too slow", "the machine was too slow to measure: 50 ms between samples"),
    ("the steps in another order, samples 3 ms apart",
     changes((99, 101, 16), (139, 141, 24), (179, 181, 16), (219, 221, 32)), 3,
     "wrong", "not [32, 24, 16, 24, 32]"),
    ("no shake at all, samples 3 ms apart", changes(), 3,
     "wrong", "the picture's edge went [32]"),
]


class ShakeTiming(unittest.TestCase):
    def test_verdicts(self):
        for name, seen, gap, verdict, said in CASES:
            with self.subTest(name):
                try:
                    held = check_holds(seen, STEPS, HOLD, TOTAL, gap)
                except TooSlowToMeasure as error:
                    outcome, message = "too slow", str(error)
                except AssertionError as error:
                    outcome, message = "wrong", str(error)
                else:
                    outcome, message = "passes", None
                    self.assertTrue(all(h >= HOLD - TOLERANCE_MS for h in held), held)
                self.assertEqual(outcome, verdict, message)
                if said is not None:
                    self.assertIn(said, message)


if __name__ == "__main__":
    unittest.main()
