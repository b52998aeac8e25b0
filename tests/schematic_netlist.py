#!/usr/bin/python3
"""Rebuilds the SPICE netlist of a schematic file from the drawing alone.

    schematic_netlist.py kicad FILE.kicad_sch
    schematic_netlist.py ltspice FILE.asc

Each symbol's pins are placed from its pin offsets and its rotation, wire
ends that meet are joined (and so are pins lying on a wire's end), a ground
symbol or flag makes its net node 0 and a label or flag names its net. The
netlist goes to standard output, the file's .ac directive with it. KiCad's
symbols are read from the file's own lib_symbols (Y up in the library, Y
down on the sheet); LTspice's standard symbols by their documented pins.
"""
import math
import re
import sys


class Nets:
    def __init__(self):
        self.parent = {}

    def key(self, x, y):
        k = (round(x, 3), round(y, 3))
        self.parent.setdefault(k, k)
        return k

    def find(self, k):
        while self.parent[k] != k:
            self.parent[k] = self.parent[self.parent[k]]
            k = self.parent[k]
        return k

    def join(self, a, b):
        self.parent[self.find(a)] = self.find(b)


def node_names(nets, named, grounds):
    """The node name of every point's net: 0 for ground, a label's name, else n1, n2..."""
    names = {}
    for k in grounds:
        names[nets.find(k)] = "0"
    for k, name in named:
        names.setdefault(nets.find(k), name)
    count = 0
    for k in list(nets.parent):
        root = nets.find(k)
        if root not in names:
            count += 1
            names[root] = "n%d" % count
    return lambda k: names[nets.find(k)]


# --- KiCad ---------------------------------------------------------------

def sexpr(text):
    tokens = re.findall(r'\(|\)|"(?:\\.|[^"\\])*"|[^\s()]+', text)
    stack = [[]]
    for t in tokens:
        if t == "(":
            stack.append([])
        elif t == ")":
            done = stack.pop()
            stack[-1].append(done)
        else:
            stack[-1].append(bytes(t[1:-1], "utf-8").decode("unicode_escape") if t.startswith('"') else t)
    return stack[0][0]


def children(node, name):
    return [c for c in node if isinstance(c, list) and c and c[0] == name]


def child(node, name):
    found = children(node, name)
    return found[0] if found else None


def lib_pins(symbol):
    """Pin number -> (x, y) in library coordinates, over every unit."""
    pins = {}
    for unit in children(symbol, "symbol"):
        for pin in children(unit, "pin"):
            at = child(pin, "at")
            pins[child(pin, "number")[1]] = (float(at[1]), float(at[2]))
    return pins


def kicad(text):
    root = sexpr(text)
    assert root[0] == "kicad_sch", "not a KiCad schematic"
    libs = {s[1]: s for s in child(root, "lib_symbols")[1:]}
    nets = Nets()
    for wire in children(root, "wire"):
        a, b = [nets.key(float(p[1]), float(p[2])) for p in children(child(wire, "pts"), "xy")]
        nets.join(a, b)
    named = []
    for label in children(root, "label"):
        at = child(label, "at")
        named.append((nets.key(float(at[1]), float(at[2])), label[1]))
    grounds, elements = [], []
    for sym in children(root, "symbol"):
        lib = libs[child(sym, "lib_id")[1]]
        at = child(sym, "at")
        x0, y0, angle = float(at[1]), float(at[2]), float(at[3]) if len(at) > 3 else 0.0
        mirror = child(sym, "mirror")
        fields = {p[1]: p[2] for p in children(sym, "property")}
        placed = {}
        for number, (px, py) in lib_pins(lib).items():
            py = -py  # library Y points up
            if mirror and mirror[1] == "x":
                py = -py
            if mirror and mirror[1] == "y":
                px = -px
            # KiCad turns a symbol counter-clockwise on the sheet (Y down).
            c, s = round(math.cos(math.radians(angle))), round(math.sin(math.radians(angle)))
            placed[number] = nets.key(x0 + px * c + py * s, y0 - px * s + py * c)
        if child(lib, "power") is not None:
            grounds.extend(placed.values()) if fields.get("Value") in ("GND", "0") else named.extend(
                (k, fields["Value"]) for k in placed.values())
            continue
        primitive = fields.get("Spice_Primitive", fields["Reference"][0])
        model = fields.get("Spice_Model", fields.get("Value"))
        elements.append((primitive, fields["Reference"], [placed["1"], placed["2"]], model))
    directives = [t[1] for t in children(root, "text") if t[1].startswith(".")]
    name = node_names(nets, named, grounds)
    lines = ["* rebuilt from a KiCad schematic"]
    for primitive, reference, pins, model in elements:
        ref = reference if reference.upper().startswith(primitive.upper()) else primitive + reference
        lines.append("%s %s %s %s" % (ref, name(pins[0]), name(pins[1]), model))
    return lines + directives


# --- LTspice -------------------------------------------------------------

# The standard symbols' pins (SpiceOrder 1, 2) at R0.
LTSPICE_PINS = {
    "res": ((16, 16), (16, 96)),
    "ind": ((16, 16), (16, 96)),
    "cap": ((16, 0), (16, 64)),
    "voltage": ((0, 16), (0, 96)),
    "current": ((0, 0), (0, 80)),
}
PREFIX = {"res": "R", "ind": "L", "cap": "C", "voltage": "V", "current": "I"}
SUFFIX = [("meg", 1e6), ("f", 1e-15), ("p", 1e-12), ("n", 1e-9), ("u", 1e-6), ("µ", 1e-6), ("m", 1e-3),
          ("k", 1e3), ("g", 1e9), ("t", 1e12)]


def ltspice_number(text):
    """A value as LTspice reads it: a bare M (or m) is milli, Meg is mega."""
    m = re.match(r"^([-+]?[0-9.]+(?:[eE][-+]?[0-9]+)?)(.*)$", text)
    number, rest = float(m.group(1)), m.group(2).lower()
    for suffix, scale in SUFFIX:
        if rest.startswith(suffix):
            return number * scale
    return number


def ltspice_turn(x, y, rotation):
    mirrored = rotation.startswith("M")
    if mirrored:
        x = -x
    for _ in range(int(rotation[1:]) // 90):
        x, y = -y, x
    return x, y


def ltspice(text):
    lines = text.splitlines()
    assert lines[0].startswith("Version 4"), "not an LTspice schematic"
    nets = Nets()
    named, grounds, symbols, directives = [], [], [], []
    for line in lines:
        f = line.split()
        if not f:
            continue
        if f[0] == "WIRE":
            x1, y1, x2, y2 = map(int, f[1:5])
            nets.join(nets.key(x1, y1), nets.key(x2, y2))
        elif f[0] == "FLAG":
            k = nets.key(int(f[1]), int(f[2]))
            (grounds.append(k) if f[3] == "0" else named.append((k, f[3])))
        elif f[0] == "SYMBOL":
            symbols.append({"kind": f[1], "x": int(f[2]), "y": int(f[3]), "rot": f[4]})
        elif f[0] == "SYMATTR" and symbols:
            symbols[-1][f[1]] = line.split(None, 2)[2]
        elif f[0] == "TEXT" and "!" in line:
            directives.append(line[line.index("!") + 1:])
    elements = []
    for s in symbols:
        pins = [nets.key(s["x"] + dx, s["y"] + dy)
                for dx, dy in (ltspice_turn(px, py, s["rot"]) for px, py in LTSPICE_PINS[s["kind"]])]
        value = s.get("Value", "")
        if s["kind"] in ("res", "ind", "cap"):
            value = repr(ltspice_number(value))
        ref = s["InstName"]
        if not ref.upper().startswith(PREFIX[s["kind"]]):
            ref = PREFIX[s["kind"]] + ref
        elements.append((ref, pins, value))
    name = node_names(nets, named, grounds)
    out = ["* rebuilt from an LTspice schematic"]
    for ref, pins, value in elements:
        out.append("%s %s %s %s" % (ref, name(pins[0]), name(pins[1]), value))
    return out + directives


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = kicad(text) if kind == "kicad" else ltspice(text)
    print("\n".join(lines + [".end"]))


if __name__ == "__main__":
    main()
