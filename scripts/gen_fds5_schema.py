#!/usr/bin/env python3
"""Writes src/scenario/Fds5Schema.inc, the table of FDS 5 input names the scenario check
and the input model use, from the simulator's own declarations kept in data/fds5/.

    gen_fds5_schema.py            write the table
    gen_fds5_schema.py --check    exit 1 when the table in the tree differs from a fresh one

Inputs:
  data/fds5/namelists.f90   NAMELIST statements and Fortran declarations (read.f90, evac.f90),
                            the dead groups and the output QUANTITY names
  data/fds5/additions.txt   later 5.x names, ID references, predefined IDs, whole arrays
  data/fds5/fds6_names.txt  FDS 6 names and what FDS 5 takes instead
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data", "fds5")
OUT = os.path.join(ROOT, "src", "scenario", "Fds5Schema.inc")

TYPES = {"REAL": "kReal", "INTEGER": "kInteger", "LOGICAL": "kLogical", "CHARACTER": "kString"}


def fail(message):
    sys.stderr.write("gen_fds5_schema: " + message + "\n")
    sys.exit(2)


def split_top(text):
    """Splits at commas outside parentheses."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return [p.strip() for p in parts if p.strip()]


def shape_of(dims):
    """(count, lower): count 0 for a scalar, n for a fixed size, -1 when a bound is symbolic."""
    if not dims:
        return 0, 1
    count, lower0 = 1, 1
    for i, d in enumerate(split_top(dims)):
        lo, hi = ("1", d) if ":" not in d else d.split(":", 1)
        if i == 0:
            lower0 = int(lo) if re.fullmatch(r"-?\d+", lo.strip()) else 1
        if not (re.fullmatch(r"-?\d+", lo.strip()) and re.fullmatch(r"-?\d+", hi.strip())):
            return -1, lower0
        count *= int(hi) - int(lo) + 1
    return count, lower0


def logical_lines(path):
    """The file's statements: comments dropped, '&' continuations joined."""
    out, cur = [], ""
    for raw in open(path, encoding="utf-8"):
        line = raw.rstrip("\n")
        # Drop a comment, but not a '!' inside quotes.
        q, cut = None, len(line)
        for i, ch in enumerate(line):
            if q:
                if ch == q:
                    q = None
            elif ch in "'\"":
                q = ch
            elif ch == "!":
                cut = i
                break
        line = line[:cut].rstrip()
        if not line.strip():
            continue
        if line.endswith("&"):
            cur += line[:-1] + " "
            continue
        out.append((cur + line).strip())
        cur = ""
    return out


DECL = re.compile(r"^(REAL(?:\(EB\))?|INTEGER|LOGICAL|CHARACTER(?:\(\d+\))?)\s*"
                  r"(?:,\s*DIMENSION\(([^)]*)\))?\s*(?:::)?\s*(.*)$", re.I)


def read_declarations():
    scopes = {}           # scope name -> {var: (type, count, lower)}
    namelists = []        # (group, scope, [vars])
    dead = []             # (group, message)
    quantities = []
    scope = None
    for st in logical_lines(os.path.join(DATA, "namelists.f90")):
        up = st.upper()
        m = re.match(r"^(MODULE|SUBROUTINE)\s+(\w+)", up)
        if m:
            scope = m.group(2)
            scopes.setdefault(scope, {})
            continue
        if up.startswith("END "):
            scope = None
            continue
        m = re.match(r"^NAMELIST\s*/(\w+)/\s*(.*)$", st, re.I)
        if m:
            namelists.append((m.group(1).upper(), scope, [v.upper() for v in split_top(m.group(2))]))
            continue
        m = re.match(r"^DEAD\s+(\w+)\s+'(.*)'$", st)
        if m:
            dead.append((m.group(1), m.group(2)))
            continue
        m = re.search(r"%NAME\s*=\s*'([^']*)'", st)
        if m:
            quantities.append(m.group(1))
            continue
        m = DECL.match(st)
        if m and scope:
            base = re.match(r"[A-Z]+", m.group(1).upper()).group(0)
            for item in split_top(m.group(3)):
                item = item.split("=")[0].strip()
                im = re.match(r"^(\w+)\s*(?:\((.*)\))?$", item)
                if not im:
                    fail("cannot read declaration item %r" % item)
                count, lower = shape_of(im.group(2) or m.group(2))
                scopes[scope][im.group(1).upper()] = (base, count, lower)
            continue
        fail("cannot read statement: " + st)
    return scopes, namelists, dead, quantities


def read_additions():
    groups, params, refs, predefined, exact, cable, quantities = [], [], {}, {}, set(), [], []
    for raw in open(os.path.join(DATA, "additions.txt"), encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        body, _, source = line.partition(" -- ")
        f = body.split()
        if f[0] == "GROUP":
            groups.append((f[1], source))
        elif f[0] == "PARAM":
            tm = re.match(r"^(\w+)(?:\((.*)\))?$", f[3])
            count, lower = shape_of(tm.group(2))
            params.append((f[1], f[2], tm.group(1), count, lower, source))
        elif f[0] == "REF":
            for name in f[2:]:
                refs[name] = f[1]
        elif f[0] == "PREDEFINED":
            predefined.setdefault(f[1], []).extend(re.findall(r"'[^']*'|\S+", body)[2:])
        elif f[0] == "EXACT":
            exact.update(f[1:])
        elif f[0] == "CABLE":
            cable.extend(f[1:])
        elif f[0] == "QUANTITY":
            quantities.append(re.match(r"QUANTITY\s+'([^']*)'", body).group(1))
        else:
            fail("unknown line in additions.txt: " + line)
    return groups, params, refs, predefined, exact, cable, quantities


def read_fds6():
    rows = []
    for raw in open(os.path.join(DATA, "fds6_names.txt"), encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        left, _, advice = line.partition("|")
        left, advice = left.strip(), advice.strip()
        if left.startswith("&"):
            rows.append(("group", left[1:], "", advice))
        elif left.startswith("'"):
            rows.append(("quantity", "", left.strip("'"), advice.strip("'")))
        else:
            g, n = left.split()
            rows.append(("param", g, n, advice))
    return rows


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def build():
    scopes, namelists, dead, quantities = read_declarations()
    groups, extra, refs, predefined, exact, cable, later_quantities = read_additions()
    quantities = quantities + later_quantities
    fds6 = read_fds6()

    table = {}  # group -> {name: row}
    order = []
    for group, scope, names in namelists:
        if group not in table:
            table[group] = {}
            order.append(group)
        for name in names:
            decl = None
            for where in (scope, "READ_INPUT", "GLOBALS"):
                decl = scopes.get(where, {}).get(name)
                if decl:
                    break
            if not decl:
                fail("no declaration for %s in &%s" % (name, group))
            base, count, lower = decl
            table[group][name] = (base, count, lower, "read.f90" if scope != "READ_EVAC" else "evac.f90")
    for group, source in groups:
        if group not in table:
            table[group] = {}
            order.append(group)
    for group, name, base, count, lower, source in extra:
        if group not in table:
            fail("PARAM for unknown group " + group)
        if name in table[group]:
            fail("%s %s is already declared; drop it from additions.txt" % (group, name))
        table[group][name] = (base, count, lower, source)

    for kind, group, name, advice in fds6:
        if kind == "param" and group in table and name in table[group]:
            fail("FDS 6 list names %s %s, which FDS 5 declares" % (group, name))
        if kind == "group" and group in table:
            fail("FDS 6 list names group %s, which FDS 5 reads" % group)
        if kind == "quantity" and name in quantities:
            fail("FDS 6 list names QUANTITY %s, which FDS 5 knows" % name)

    out = []
    out.append("// Generated by scripts/gen_fds5_schema.py from data/fds5/ -- do not edit.")
    out.append("// FDS 5 input names: read.f90 00395ac22dc51e07511f6c322ba97af9ea7f59b1, evac.f90,")
    out.append("// and the later 5.x additions listed in data/fds5/additions.txt.")
    out.append("")
    out.append("// group, name, type, count (0 scalar, -1 open size), lower bound, whole, refers to, source")
    out.append("const ParamSpec kParams[] = {")
    for group in sorted(order):
        for name in sorted(table[group]):
            base, count, lower, source = table[group][name]
            ref = ""
            if group + ":" + name in refs:
                ref = refs[group + ":" + name]
            elif name in refs:
                ref = refs[name]
            whole = "true" if name in exact and count > 0 else "false"
            out.append("    {%s, %s, ParamType::%s, %d, %d, %s, %s, %s}," % (
                c_string(group), c_string(name), TYPES[base], count, lower, whole, c_string(ref),
                c_string(source)))
    out.append("};")
    out.append("")
    out.append("const char* const kGroups[] = {")
    for group in sorted(order):
        out.append("    %s," % c_string(group))
    out.append("};")
    out.append("")
    out.append("const DeadGroup kDeadGroups[] = {")
    for group, message in dead:
        out.append("    {%s, %s}," % (c_string(group), c_string(message)))
    out.append("};")
    out.append("")
    out.append("const char* const kQuantities[] = {")
    for q in sorted(set(quantities)):
        out.append("    %s," % c_string(q))
    out.append("};")
    out.append("")
    out.append("const PredefinedId kPredefined[] = {")
    for group in sorted(predefined):
        for ident in predefined[group]:
            out.append("    {%s, %s}," % (c_string(group), c_string(ident.strip("'"))))
    out.append("};")
    out.append("")
    out.append("// Groups that a &PROP with QUANTITY='CABLE TEMPERATURE' gives an entry named after its ID.")
    out.append("const char* const kCableGroups[] = {")
    for group in cable:
        out.append("    %s," % c_string(group))
    out.append("};")
    out.append("")
    out.append("// kind, group, name, what FDS 5 takes instead")
    out.append("const Fds6Name kFds6Names[] = {")
    for kind, group, name, advice in fds6:
        kinds = {"param": "Fds6Kind::kParameter", "group": "Fds6Kind::kGroup",
                 "quantity": "Fds6Kind::kQuantity"}
        out.append("    {%s, %s, %s, %s}," % (kinds[kind], c_string(group), c_string(name),
                                           c_string(advice)))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    text = build()
    if "--check" in sys.argv[1:]:
        try:
            current = open(OUT, encoding="utf-8").read()
        except OSError:
            current = ""
        if current != text:
            sys.stderr.write("%s is not what data/fds5/ gives; run scripts/gen_fds5_schema.py\n" % OUT)
            return 1
        return 0
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
