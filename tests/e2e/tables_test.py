"""The reading rules of the tables under tests/data, on small made-up tables, and every real
table read by them. The C++ and JavaScript readers' tests hold the same cases.

Usage: tables_test.py"""

import unittest

from tables import TableError, colours, layout, parse, routes, texts, titles

COLUMNS = ["name", "text"]
HEAD = "# a comment\n\nname\ttext\n"

# What reads, and what it reads as.
SOUND = [
    ("comments and blank lines anywhere", HEAD + "a\tone\n# more\n\nb\ttwo\n",
     [["a", "one"], ["b", "two"]]),
    ("lines ended by CR LF", "name\ttext\r\na\tone\r\n", [["a", "one"]]),
    ("an empty last field", HEAD + "a\t\n", [["a", ""]]),
    ("the four escapes", HEAD + "a\t\\r\\n\\t\\\\x\n", [["a", "\r\n\t\\x"]]),
    ("a header alone", HEAD, []),
]

# What fails, and a part of what it says.
FAULTS = [
    ("a column too few in the header", "name\n", "the header is 'name'"),
    ("a column too many in the header", "name\ttext\tmore\n", "expected 'name\\ttext'"),
    ("the columns in another order", "text\tname\n", "the header is"),
    ("no header: a row comes first", "a\tone\n", "the header is 'a\\tone'"),
    ("nothing but comments", "# only\n", "no header"),
    ("a row with a field too many", HEAD + "a\tone\ttwo\n", "has 3 fields, the header 2"),
    ("a row with a field too few", HEAD + "a\n", "has 1 fields, the header 2"),
    ("an unknown escape", HEAD + "a\tC:\\x\n", "unknown escape \\x"),
    ("a backslash at the end", HEAD + "a\tend\\\n", "unknown escape \\ in"),
]


class ReadingRules(unittest.TestCase):
    def test_sound_tables_read(self):
        for name, text, want in SOUND:
            for keyed in (False, True):
                with self.subTest(name, keyed=keyed):
                    self.assertEqual(parse(text, "fixture.tsv", COLUMNS, keyed), want)

    def test_each_fault_fails(self):
        for name, text, said in FAULTS:
            for keyed in (False, True):
                with self.subTest(name, keyed=keyed):
                    with self.assertRaises(TableError) as raised:
                        parse(text, "fixture.tsv", COLUMNS, keyed)
                    self.assertIn("fixture.tsv: ", str(raised.exception))
                    self.assertIn(said, str(raised.exception))

    def test_a_name_twice(self):
        text = HEAD + "a\tone\nb\ttwo\na\tthree\n"
        # A list, as texts.tsv's are, keeps every row in order.
        self.assertEqual(parse(text, "fixture.tsv", COLUMNS),
                         [["a", "one"], ["b", "two"], ["a", "three"]])
        with self.assertRaisesRegex(TableError, "fixture.tsv: 'a' names two rows"):
            parse(text, "fixture.tsv", COLUMNS, keyed=True)

    def test_the_real_tables_read(self):
        for table in (routes, texts, titles, layout, colours):
            with self.subTest(table.__name__):
                self.assertTrue(table())


if __name__ == "__main__":
    unittest.main()
