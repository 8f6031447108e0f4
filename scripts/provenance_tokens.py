#!/usr/bin/env python3
"""How much of each source file of the library is also found, token for token,
in the sources of GeographicLib and PROJ that implement the same method.

For every file of orvand/*.cpp and catalogue/*.cpp (or the files given with
--files) the script reports, against the peer files of the same method:

  6-token     the share of the file's runs of 6 consecutive tokens that occur
              somewhere in the peer files (literal tokens: the same names,
              the same numbers);
  anon-20     the share of its runs of 20 tokens that occur there once every
              identifier is one placeholder, every number another and every
              string or character literal a third: the same structure of
              code under other names;
  comment-8   the share of its runs of 8 consecutive words of comments that
              occur in the peer files' comments.

Tokens are those of C and C++ after comments and preprocessor lines are
removed. A run is counted once per position in the file, so a share is the
fraction of positions where the file reads as a peer file does.

Each file is compared twice: with the peer files of its method (the table
METHODS below, patterns relative to each peer folder), and with all the
implementation sources of every peer folder (src/, include/ and tools/;
tests and the third-party code the peers bundle left out), which catches
code taken from elsewhere in them and counts generic code too. Files above
--limit-6 (6-token) or --limit-20 (anon-20) against their method, or
against all sources where the table names no method, are listed with the
longest stretches of consecutive shared runs: where they are in the file,
and where the first of their runs is found in a peer file.

The peer sources are folders given as arguments (for example the Debian
source packages unpacked by `apt-get source geographiclib proj`); the script
reads only them and never downloads anything.

Usage: scripts/provenance_tokens.py PEER_DIR [PEER_DIR ...] [--files F ...]
           [--limit-6 PCT] [--limit-20 PCT] [--top N] [--list-against-all]
"""

import argparse
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

GEODESICS = ["src/Geodesic.cpp", "src/GeodesicLine.cpp", "src/PolygonArea.cpp", "src/Math.cpp",
             "src/Accumulator.cpp", "include/GeographicLib/Geodesic.hpp", "include/GeographicLib/GeodesicLine.hpp",
             "include/GeographicLib/PolygonArea.hpp", "include/GeographicLib/Math.hpp",
             "include/GeographicLib/Accumulator.hpp", "tools/GeodSolve.cpp", "tools/Planimeter.cpp",
             "src/geodesic.c", "src/geodesic.h", "src/apps/geod.cpp", "src/apps/geod_set.cpp",
             "src/apps/geod_interface.cpp"]
TRANSVERSE_MERCATOR = ["src/TransverseMercator.cpp", "src/TransverseMercatorExact.cpp", "src/EllipticFunction.cpp",
                       "include/GeographicLib/TransverseMercator.hpp",
                       "include/GeographicLib/TransverseMercatorExact.hpp", "src/Math.cpp",
                       "include/GeographicLib/Math.hpp", "src/projections/tmerc.cpp", "src/mlfn.cpp",
                       "src/mlfn.hpp", "src/proj_mdist.cpp", "src/UTMUPS.cpp"]
GEOCENTRIC = ["src/Geocentric.cpp", "include/GeographicLib/Geocentric.hpp", "src/LocalCartesian.cpp",
              "src/conversions/cart.cpp", "src/conversions/geocent.cpp", "src/conversions/geoc.cpp"]
DATUM_SHIFTS = ["src/transformations/helmert.cpp", "src/transformations/molodensky.cpp", "src/datums.cpp",
                "src/datum_set.cpp", "src/iso19111/operation/transformation.cpp"]
ELLIPSOIDS = ["src/Ellipsoid.cpp", "include/GeographicLib/Ellipsoid.hpp", "include/GeographicLib/Constants.hpp",
              "src/ellps.cpp", "src/ell_set.cpp"]
PROJ_STRINGS = ["src/param.cpp", "src/init.cpp", "src/iso19111/io.cpp", "src/pipeline.cpp", "src/units.cpp"]

# The peer files that implement the method of each file, as patterns
# relative to a peer folder (a pattern that matches nothing in a folder is
# skipped there).
METHODS = {
    "orvand/geodesic.cpp": GEODESICS,
    "orvand/geodesic_output.cpp": GEODESICS,
    "orvand/vincenty.cpp": GEODESICS,
    "orvand/distances.cpp": GEODESICS + ["src/DMS.cpp", "src/dmstor.cpp", "src/rtodms.cpp"],
    "orvand/gauss_kruger.cpp": TRANSVERSE_MERCATOR,
    "orvand/transverse_mercator.cpp": TRANSVERSE_MERCATOR,
    "orvand/geocentric.cpp": GEOCENTRIC,
    "orvand/datums.cpp": DATUM_SHIFTS + GEOCENTRIC,
    "orvand/parameter_sets.cpp": DATUM_SHIFTS,
    "orvand/ellipsoids.cpp": ELLIPSOIDS + ["src/DMS.cpp", "src/dmstor.cpp", "src/rtodms.cpp"],
    "catalogue/definition.cpp": PROJ_STRINGS,
    "catalogue/user_systems.cpp": PROJ_STRINGS,
    "catalogue/system_srs.cpp": PROJ_STRINGS + ["src/iso19111/crs.cpp", "src/iso19111/factory.cpp"],
    "catalogue/epsg.cpp": ["src/iso19111/factory.cpp", "src/iso19111/crs.cpp"],
}

SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hh", ".hpp"}
# Not the peers' own code: parsers generated by bison, and the third-party
# libraries they bundle (KISS FFT in GeographicLib; in PROJ the code under
# vendor/, an LRU cache and Dropbox's nn.hpp).
NOT_THEIRS = {"wkt1_generated_parser.c", "wkt2_generated_parser.c", "kissfft.hh", "lru_cache.hpp", "nn.hpp"}

KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t class
compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline
int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch template
this thread_local throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t
while xor xor_eq restrict _Bool
""".split())

TOKEN = re.compile(r"""
    (?P<str>"(?:\\.|[^"\\\n])*")
  | (?P<chr>'(?:\\.|[^'\\\n])+')
  | (?P<num>0[xX][0-9a-fA-F']*\.?[0-9a-fA-F']*(?:[pP][+-]?\d+)?[uUlLfF]*
           |(?:\d[\d']*\.?[\d']*|\.\d[\d']*)(?:[eE][+-]?\d+)?[uUlLfF]*)
  | (?P<id>[A-Za-z_]\w*)
  | (?P<op>\.\.\.|<<=|>>=|->\*|::|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||[-+*/%&|^]=|\.\*|[][(){};:,.<>?!~=+\-*/%&|^])
  | (?P<other>\S)
""", re.VERBOSE)

WORD = re.compile(r"[a-z0-9]+")


def split_code_and_comments(text):
    """The code with comments and preprocessor lines blanked (newlines kept, so
    that positions keep their line numbers), and the comments' text with the
    line each starts on."""
    code = []
    comments = []
    i, n, line = 0, len(text), 1
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c in " \t":
            code.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # A preprocessor directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    code.append("\n")
                    line += 1
                    i += 2
                    continue
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            comments.append((line, text[i + 2:j]))
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j
            body = text[i + 2:j]
            comments.append((line, body))
            code.append("\n" * body.count("\n"))
            line += body.count("\n")
            i = j + 2
            continue
        if c in "\"'":
            # A literal, copied whole (it may hold // or /*).
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            # An unclosed quote (a digit separator, 1'000) ends at the line's end.
            j = min(j, n) if j < n and text[j] == c else min(j, n) - 1
            code.append(text[i:j + 1])
            i = j + 1
            continue
        if c == "\n":
            line += 1
            at_line_start = True
        code.append(c)
        i += 1
    return "".join(code), comments


class Source:
    """The tokens of a file, literal and anonymised, with their lines, and the
    words of its comments."""

    def __init__(self, path):
        self.path = path
        text = path.read_text(encoding="utf-8", errors="replace")
        code, comments = split_code_and_comments(text)
        self.tokens, self.anonymised, self.lines = [], [], []
        line = 1
        last = 0
        for m in TOKEN.finditer(code):
            line += code.count("\n", last, m.start())
            last = m.start()
            kind, value = m.lastgroup, m.group()
            self.tokens.append(value)
            self.lines.append(line)
            if kind == "id":
                self.anonymised.append(value if value in KEYWORDS else "\x01id")
            elif kind == "num":
                self.anonymised.append("\x01num")
            elif kind in ("str", "chr"):
                self.anonymised.append("\x01lit")
            else:
                self.anonymised.append(value)
        self.words, self.word_lines = [], []
        for start, body in comments:
            for k, part in enumerate(body.split("\n")):
                for w in WORD.findall(part.lower()):
                    self.words.append(w)
                    self.word_lines.append(start + k)


def runs(seq, n):
    return [tuple(seq[i:i + n]) for i in range(len(seq) - n + 1)]


class PeerIndex:
    """Every run of the peer files, with where it first occurs."""

    def __init__(self, sources):
        self.sources = sources
        self.index = {"6": {}, "anon-20": {}, "comment-8": {}}
        for k, s in enumerate(sources):
            for name, seq, lines, n in self.kinds(s):
                table = self.index[name]
                for i, r in enumerate(runs(seq, n)):
                    table.setdefault(hash(r), (k, lines[i]))

    @staticmethod
    def kinds(s):
        return (("6", s.tokens, s.lines, 6), ("anon-20", s.anonymised, s.lines, 20),
                ("comment-8", s.words, s.word_lines, 8))

    def where(self, name, run):
        found = self.index[name].get(hash(run))
        if found is None:
            return None
        k, line = found
        return self.sources[k].path, line


def peer_files(peer_dirs, patterns):
    files = []
    for d in peer_dirs:
        if patterns is None:
            for sub in ("src", "include", "tools"):
                for p in sorted((d / sub).rglob("*")):
                    if (p.suffix in SOURCE_SUFFIXES and p.name not in NOT_THEIRS and "tests" not in p.parts
                            and "vendor" not in p.parts and p.is_file()):
                        files.append(p)
        else:
            for pattern in patterns:
                files.extend(sorted(p for p in d.glob(pattern) if p.is_file()))
    return files


def compare(source, peers, name):
    """The share of the file's runs found in the peers, and the stretches of
    consecutive shared runs: (first run, last run) pairs."""
    seq, n = {"6": (source.tokens, 6), "anon-20": (source.anonymised, 20), "comment-8": (source.words, 8)}[name]
    rs = runs(seq, n)
    if not rs:
        return None, []
    table = peers.index[name]
    shared = [hash(r) in table for r in rs]
    stretches, start = [], None
    for i, s in enumerate(shared + [False]):
        if s and start is None:
            start = i
        elif not s and start is not None:
            stretches.append((start, i - 1))
            start = None
    return sum(shared) / len(rs), stretches


def describe_stretches(source, peers, name, stretches, top):
    seq, n, lines, text = {"6": (source.tokens, 6, source.lines, source.tokens),
                           "anon-20": (source.anonymised, 20, source.lines, source.tokens),
                           "comment-8": (source.words, 8, source.word_lines, source.words)}[name]
    out = []
    for first, last in sorted(stretches, key=lambda s: s[0] - s[1])[:top]:
        length = last - first + n
        path, line = peers.where(name, tuple(seq[first:first + n]))
        words = " ".join(text[first:first + length])
        if len(words) > 110:
            words = words[:107] + "..."
        out.append("      %4d tokens, lines %d-%d; in %s:%d\n        %s"
                   % (length, lines[first], lines[last + n - 1], path, line, words))
    return out


KINDS = ("6", "anon-20", "comment-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("peers", nargs="+", type=Path, help="peer source folders (GeographicLib's, PROJ's)")
    parser.add_argument("--files", nargs="*", type=Path,
                        help="files to check, relative to the repository (default orvand/*.cpp, catalogue/*.cpp)")
    parser.add_argument("--limit-6", type=float, default=4.0, help="list files above this 6-token share (%%)")
    parser.add_argument("--limit-20", type=float, default=2.0, help="list files above this anon-20 share (%%)")
    parser.add_argument("--top", type=int, default=5, help="stretches shown for each listed file")
    parser.add_argument("--list-against-all", action="store_true",
                        help="list the files by their shares of all peer sources, not of their method")
    args = parser.parse_args()

    for d in args.peers:
        if not d.is_dir():
            sys.exit("not a folder: %s" % d)
    files = args.files or sorted((ROOT / "orvand").glob("*.cpp")) + sorted((ROOT / "catalogue").glob("*.cpp"))
    files = [f if f.is_absolute() else ROOT / f for f in files]

    def index_of(patterns):
        sources = [Source(p) for p in peer_files(args.peers, patterns)]
        if not sources:
            sys.exit("no peer file of %s in %s" % (patterns or "any kind", " ".join(map(str, args.peers))))
        return PeerIndex(sources)

    everything = index_of(None)
    method_indexes = {}
    results = []
    for f in files:
        rel = f.relative_to(ROOT).as_posix() if f.is_relative_to(ROOT) else str(f)
        source = Source(f)
        patterns = METHODS.get(rel)
        method = None
        if patterns is not None:
            key = tuple(patterns)
            if key not in method_indexes:
                method_indexes[key] = index_of(patterns)
            method = method_indexes[key]
        against_method = {k: compare(source, method, k) for k in KINDS} if method else None
        against_all = {k: compare(source, everything, k) for k in KINDS}
        results.append((rel, source, method, against_method, against_all))

    def pct(share):
        return "  -  " if share is None else "%4.1f%%" % (100 * share)

    print("%-31s %6s | %-27s | %s" % ("", "", "same method", "all %d peer sources" % len(everything.sources)))
    print("%-31s %6s | %5s %7s %7s %5s | %7s %7s %9s" % ("file", "tokens", "files", "6-token", "anon-20", "cmt-8",
                                                       "6-token", "anon-20", "comment-8"))
    for rel, source, method, m, a in results:
        own = ("%5d %7s %7s %5s" % (len(method.sources), pct(m["6"][0]), pct(m["anon-20"][0]), pct(m["comment-8"][0]))
               if m else "%5s %7s %7s %5s" % ("-", "-", "-", "-"))
        print("%-31s %6d | %s | %7s %7s %9s" % (rel, len(source.tokens), own, pct(a["6"][0]), pct(a["anon-20"][0]),
                                               pct(a["comment-8"][0])))

    print()
    listed = 0
    for rel, source, method, m, a in results:
        if m and not args.list_against_all:
            shares, peers, against = m, method, "its method"
        else:
            shares, peers, against = a, everything, "all peer sources"
        six, twenty = shares["6"][0] or 0, shares["anon-20"][0] or 0
        if six * 100 <= args.limit_6 and twenty * 100 <= args.limit_20:
            continue
        listed += 1
        print("%s against %s: 6-token %s, anon-20 %s; the longest shared stretches:"
              % (rel, against, pct(six).strip(), pct(twenty).strip()))
        for name in ("6", "anon-20"):
            print("    %s:" % name)
            print("\n".join(describe_stretches(source, peers, name, shares[name][1], args.top)) or "      none")
    if not listed:
        print("No file above %g %% (6-token) or %g %% (anon-20)." % (args.limit_6, args.limit_20))


if __name__ == "__main__":
    main()
