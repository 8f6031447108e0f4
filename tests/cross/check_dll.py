#!/usr/bin/env python3
"""Checks orvand.dll without running it, from its export table and its
disassembly (binutils' objdump for the target):

  exports             the export table holds exactly the expected Windows
                      names, each once, and nothing exported by ordinal only;
  calling-convention  every export is declared __cdecl by the header, returns
                      by a plain `ret` (the caller pops the arguments; a
                      callee that pops them, `ret $n`, is stdcall), and leaves
                      its result where a cdecl caller looks for it: a FLOAT
                      result as the one value on the x87 register stack, and
                      the x87 stack empty after a void or integer export.

The second check follows every path through each export (and through the
functions it calls or jumps to) and counts the x87 registers each instruction
pushes or pops. On a host that cannot execute 32-bit x86 code, Wine cannot
run the programs that check the same things by calling the DLL; these checks
run everywhere.

  check_dll.py exports OBJDUMP DLL EXPECTED_NAMES
  check_dll.py calling-convention OBJDUMP DLL EXPECTED_NAMES DECLARATIONS

EXPECTED_NAMES has one Windows name a line; DECLARATIONS is the header
preprocessed by the target's compiler (so that every name and the calling
convention are spelled as on Windows).
"""

import re
import subprocess
import sys


def objdump(tool, *args):
    return subprocess.run([tool, *args], check=True, capture_output=True, text=True).stdout


# ---------------------------------------------------------------------------
# The export table, as `objdump -p` prints it.

def export_table(private_headers):
    """Returns ({name: rva}, number of exported addresses, image base)."""
    base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", private_headers, re.M).group(1), 16)
    addresses = {}
    section = re.search(r"Export Address Table -- Ordinal Base (\d+)\n(.*?)\n\n", private_headers, re.S)
    if section:
        for m in re.finditer(r"\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-fA-F]+) Export RVA", section.group(2)):
            addresses[int(m.group(1))] = int(m.group(2), 16)
    names = {}
    listed = []
    section = re.search(r"\[Ordinal/Name Pointer\] Table\n(.*?)(?:\n\n|\Z)", private_headers, re.S)
    if section:
        for m in re.finditer(r"\[\s*(\d+)\] (\S+)", section.group(1)):
            listed.append(m.group(2))
            names[m.group(2)] = addresses.get(int(m.group(1)))
    return names, listed, len(addresses), base


def check_exports(tool, dll, expected):
    names, listed, address_count, _ = export_table(objdump(tool, "-p", dll))
    problems = [f"exported but not expected: {n}" for n in sorted(set(listed) - set(expected))]
    problems += [f"expected but not exported: {n}" for n in sorted(set(expected) - set(listed))]
    problems += [f"exported more than once: {n}" for n in sorted({n for n in listed if listed.count(n) > 1})]
    if address_count != len(listed):
        problems.append(f"{address_count} exported addresses for {len(listed)} names (an export by ordinal only)")
    return problems, f"the export table holds exactly the {len(expected)} expected names"


# ---------------------------------------------------------------------------
# The disassembly, as `objdump -d` prints it: functions by their symbols.

LINE = re.compile(r"^\s*([0-9a-f]+):\s+(.*)$")
LABEL = re.compile(r"^([0-9a-f]+) <(.+)>:$")
PREFIXES = {"lock", "rep", "repz", "repnz", "repe", "repne", "data16", "cs", "ds", "ss", "es", "notrack", "bnd"}


class Function:
    def __init__(self, name, start):
        self.name = name
        self.start = start
        self.code = []  # (address, mnemonic, operands), in address order

    def end(self):
        return self.code[-1][0] + 1 if self.code else self.start


def functions_of(disassembly):
    functions = {}
    current = None
    for line in disassembly.splitlines():
        m = LABEL.match(line)
        if m:
            current = Function(m.group(2), int(m.group(1), 16))
            functions[current.start] = current
            continue
        m = LINE.match(line)
        if m and current is not None:
            words = m.group(2).split(None, 1)
            while words and words[0] in PREFIXES:
                words = words[1].split(None, 1) if len(words) > 1 else []
            if words:
                current.code.append((int(m.group(1), 16), words[0], words[1] if len(words) > 1 else ""))
    return functions


# How many x87 registers an instruction pushes (positive) or pops (negative).
X87_PUSH = {"fld", "flds", "fldl", "fldt", "fild", "filds", "fildl", "fildll", "fildq", "fbld", "fld1", "fldz",
            "fldpi", "fldl2e", "fldl2t", "fldlg2", "fldln2", "fxtract"}
X87_POP = {"fstp", "fstps", "fstpl", "fstpt", "fistp", "fistps", "fistpl", "fistpll", "fistpq", "fisttp", "fisttps",
           "fisttpl", "fisttpll", "fbstp", "fcomp", "fcomps", "fcompl", "fucomp", "ficomp", "ficomps", "ficompl",
           "fcomip", "fucomip", "faddp", "fsubp", "fsubrp", "fmulp", "fdivp", "fdivrp", "fpatan", "fyl2x", "fyl2xp1",
           "ffreep"}
X87_POP2 = {"fcompp", "fucompp"}
X87_NONE = {"fadd", "fadds", "faddl", "fiadd", "fiadds", "fiaddl", "fsub", "fsubs", "fsubl", "fisub", "fisubs",
            "fisubl", "fsubr", "fsubrs", "fsubrl", "fisubr", "fisubrs", "fisubrl", "fmul", "fmuls", "fmull", "fimul",
            "fimuls", "fimull", "fdiv", "fdivs", "fdivl", "fidiv", "fidivs", "fidivl", "fdivr", "fdivrs", "fdivrl",
            "fidivr", "fidivrs", "fidivrl", "fchs", "fabs", "fsqrt", "fsin", "fcos", "frndint", "fscale", "fprem",
            "fprem1", "f2xm1", "fxch", "fst", "fsts", "fstl", "fist", "fists", "fistl", "fcom", "fcoms", "fcoml",
            "fucom", "fucomi", "fcomi", "ficom", "ficoms", "ficoml", "ftst", "fxam", "fstsw", "fnstsw", "fstcw",
            "fnstcw", "fldcw", "fclex", "fnclex", "fwait", "fnop", "ffree", "fstenv", "fnstenv", "fldenv", "frstor",
            "fcmovb", "fcmove", "fcmovbe", "fcmovu", "fcmovnb", "fcmovne", "fcmovnbe", "fcmovnu", "wait"}
X87_RESET = {"finit", "fninit", "fsave", "fnsave"}
# fptan and fsincos push their second result only for an operand in range;
# out of range they set C2 (bit 0x400 of the status word) and push nothing.
# The code after them stores the status word, tests that bit and branches.
X87_PUSH_UNLESS_C2 = {"fptan", "fsincos"}


class Analysis:
    """x87 stack depth on every path; a function's summary is how many
    registers it leaves pushed when it returns, and how it returns."""

    def __init__(self, functions):
        self.functions = functions
        self.starts = sorted(functions)
        self.summaries = {}

    def function_at(self, address):
        return self.functions.get(address)

    def is_import_thunk(self, function):
        """A jump through the import table: a function of another DLL (the C
        runtime's _errno, free, ...), none of which returns a floating value
        here."""
        return len(function.code) >= 1 and function.code[0][1] == "jmp" and function.code[0][2].startswith("*")

    def summary(self, function):
        """(depth at return or None, set of return forms, problems)."""
        if function.start in self.summaries:
            return self.summaries[function.start]
        if self.is_import_thunk(function):
            return 0, set(), []
        # A recursive call sees an empty summary while its callee is analysed.
        self.summaries[function.start] = (0, set(), [])
        result = self.analyse(function)
        self.summaries[function.start] = result
        return result

    def analyse(self, f):
        index = {address: i for i, (address, _, _) in enumerate(f.code)}
        depth_at = {}
        exits = set()
        returns = set()
        problems = []
        work = [(0, 0, False)] if f.code else []

        def reach(i, depth, where):
            if depth < 0:
                problems.append(f"{f.name}: the x87 stack underflows at {where:#x}")
                return
            if i in depth_at:
                if depth_at[i] != depth:
                    problems.append(f"{f.name}: paths meet at {f.code[i][0]:#x} with {depth_at[i]} and {depth} "
                                    "x87 registers in use")
                return
            work.append((i, depth, False))

        while work:
            i, depth, c2_pending = work.pop()
            if i in depth_at:
                continue
            while True:
                if i >= len(f.code):
                    problems.append(f"{f.name}: runs past its end")
                    break
                depth_at[i] = depth
                address, mnemonic, operands = f.code[i]
                target = re.match(r"([0-9a-f]+) <", operands)
                target = int(target.group(1), 16) if target else None
                if mnemonic.startswith("ret"):
                    returns.add("ret" if not operands else f"ret {operands}")
                    exits.add(depth)
                    break
                if mnemonic in ("jmp", "jmpl"):
                    if target is None:
                        problems.append(f"{f.name}: indirect jump at {address:#x} ({operands})")
                    elif target in index:
                        reach(index[target], depth, address)
                    elif self.function_at(target) is not None:  # a tail call
                        callee_depth, callee_returns, callee_problems = self.summary(self.function_at(target))
                        problems += callee_problems
                        returns |= callee_returns
                        if callee_depth is not None:
                            exits.add(depth + callee_depth)
                    else:
                        problems.append(f"{f.name}: jump at {address:#x} into the middle of another function")
                    break
                if mnemonic.startswith("j") or mnemonic.startswith("loop"):
                    # After fptan or fsincos and a test of C2: one register
                    # fewer on the branch where C2 is set.
                    taken = fallthrough = depth
                    if c2_pending and mnemonic in ("jne", "jnz"):
                        taken -= 1
                    elif c2_pending and mnemonic in ("je", "jz"):
                        fallthrough -= 1
                    if target is None or target not in index:
                        problems.append(f"{f.name}: conditional jump at {address:#x} leaves the function")
                    else:
                        reach(index[target], taken, address)
                    depth = fallthrough
                elif mnemonic in ("call", "calll"):
                    callee = self.function_at(target) if target is not None else None
                    if callee is not None:
                        callee_depth, _, callee_problems = self.summary(callee)
                        problems += callee_problems
                        depth += callee_depth or 0
                    # Calls through a pointer (the C runtime's imports, such
                    # as _errno) return integers and pointers here.
                elif mnemonic in X87_PUSH or mnemonic in X87_PUSH_UNLESS_C2:
                    depth += 1
                elif mnemonic in X87_POP:
                    depth -= 1
                elif mnemonic in X87_POP2:
                    depth -= 2
                elif mnemonic in X87_RESET:
                    depth = 0
                elif mnemonic.startswith("f") and mnemonic not in X87_NONE:
                    problems.append(f"{f.name}: x87 instruction {mnemonic} at {address:#x} is not known to this check")
                if mnemonic in X87_PUSH_UNLESS_C2:
                    c2_pending = True
                elif not (mnemonic in ("fnstsw", "fstsw") or (mnemonic == "test" and operands.startswith("$0x400,"))):
                    c2_pending = False
                if depth < 0:
                    problems.append(f"{f.name}: the x87 stack underflows at {address:#x}")
                    break
                if depth > 8:
                    problems.append(f"{f.name}: more than 8 x87 registers in use at {address:#x}")
                    break
                i += 1
                if i in depth_at:
                    if depth_at[i] != depth:
                        problems.append(f"{f.name}: paths meet at {f.code[i][0]:#x} with {depth_at[i]} and {depth} "
                                        "x87 registers in use")
                    break
        if len(exits) > 1:
            problems.append(f"{f.name}: returns with {sorted(exits)} x87 registers in use on different paths")
        return (min(exits) if exits else None), returns, list(dict.fromkeys(problems))


DECLARATION = re.compile(r"__attribute__\(\(dllimport\)\)\s+(\w+)\s+(__attribute__\(\(__cdecl__\)\)\s+)?(\w+)\s*\(")


def check_calling_convention(tool, dll, expected, declarations_file):
    with open(declarations_file) as f:
        declarations = {m.group(3): (m.group(1), m.group(2) is not None) for m in DECLARATION.finditer(f.read())}
    names, _, _, base = export_table(objdump(tool, "-p", dll))
    analysis = Analysis(functions_of(objdump(tool, "-d", "--no-show-raw-insn", dll)))
    problems = []
    kinds = {}
    for name in expected:
        if name not in declarations:
            problems.append(f"{name}: not declared in the header")
            continue
        result_type, cdecl = declarations[name]
        if not cdecl:
            problems.append(f"{name}: not declared __cdecl in the header")
        if names.get(name) is None:
            problems.append(f"{name}: not in the export table")
            continue
        function = analysis.function_at(base + names[name])
        if function is None:
            problems.append(f"{name}: no function starts at its exported address {base + names[name]:#x}")
            continue
        depth, returns, found = analysis.summary(function)
        problems += [f"{name}: {p}" for p in dict.fromkeys(found)]
        popping = sorted(r for r in returns if r != "ret")
        if popping:
            problems.append(f"{name}: returns by {', '.join(popping)}: the callee pops its arguments (not cdecl)")
        if not returns:
            problems.append(f"{name}: no return found")
        wanted = 1 if result_type == "FLOAT" else 0
        if depth != wanted:
            problems.append(f"{name}: returns {result_type} with {depth} x87 registers in use, not {wanted}")
        kinds[result_type] = kinds.get(result_type, 0) + 1
    counts = ", ".join(f"{n} {t}" for t, n in sorted(kinds.items()))
    return problems, (f"all {len(expected)} exports are cdecl: plain ret, the caller pops the arguments; "
                      f"FLOAT results in st(0), the x87 stack otherwise empty ({counts})")


def main(argv):
    if len(argv) < 4 or argv[0] not in ("exports", "calling-convention"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, tool, dll, expected_file = argv[:4]
    with open(expected_file) as f:
        expected = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    if mode == "exports":
        problems, success = check_exports(tool, dll, expected)
    else:
        problems, success = check_calling_convention(tool, dll, expected, argv[4])
    for p in problems:
        print(f"FAIL {p}")
    if problems:
        return 1
    print(f"PASS {dll}: {success}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
