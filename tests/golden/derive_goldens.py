#!/usr/bin/env python3
"""Writes the golden transcripts of tests/golden/: for each run, the answer
lines (<name>.in), the dialogue as standard output shows it in line mode
(<name>.out) and the printer bytes (<name>.lpt).

The expected texts are worked out here from the program's rules, not taken
from the program: the design steps with every stored value rounded to a
32-bit real, the component scaling, the plain number form and the field
patterns, and the dialogue and report layouts. Run it from any directory;
it rewrites the files next to it.

Printer files hold one character per byte, except that a byte below 32 and
the character "<" are written as <code>; a line break follows each <10>
for reading and is not part of the bytes.
"""

import math
import os
import struct
from decimal import ROUND_HALF_UP, Decimal

HERE = os.path.dirname(os.path.abspath(__file__))


def f32(x):
    """Rounds to the nearest 32-bit real, as storing into a field does."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


PI = struct.unpack("<f", struct.pack("<I", 0x40490FDC))[0]
DB_FACTOR = f32(10 / math.log(10))


# ---------------------------------------------------------------- numbers

def sixteen_digits(x):
    """The decimal expansion of a stored value to 16 significant digits."""
    return Decimal("%.15e" % x)


def plain(x):
    """Plain number form of a real, without the trailing blank."""
    if x == 0:
        return " 0"
    sign = "-" if x < 0 else " "
    d = abs(sixteen_digits(x))
    rounded = d.quantize(Decimal(1).scaleb(d.adjusted() - 6), rounding=ROUND_HALF_UP)
    t = rounded.as_tuple()
    digits, e = "".join(map(str, t.digits)), t.exponent
    while len(digits) > 1 and digits.endswith("0"):  # the value is D x 10^e
        digits = digits[:-1]
        e += 1
    n = len(digits)
    if -7 <= e <= 7 and n + e <= 7:
        if e >= 0:
            body = digits + "0" * e
        elif n + e > 0:
            body = digits[: n + e] + "." + digits[n + e:]
        else:
            body = "." + "0" * (-(n + e)) + digits
    else:
        lead = n + e - 1
        body = digits[0] + ("." + digits[1:] if n > 1 else "")
        body += "E" + ("-" if lead < 0 else "+") + "%02d" % abs(lead)
    return sign + body


def plain_int(i):
    return ("-" if i < 0 else " ") + str(abs(i))


def fixed(x, p, f):
    """A numeric field of p positions before the point and f after it."""
    d = sixteen_digits(x)
    negative = x < 0
    r = abs(d).quantize(Decimal(1).scaleb(-f), rounding=ROUND_HALF_UP)
    integer = int(r)
    idigits = "" if integer == 0 else str(integer)
    frac = format(r, "f").split(".")[1] if f else ""
    s = 1 if negative else 0
    need = len(idigits) + s
    assert need <= p, "overflowing fields do not occur in these runs"
    fill = p - need
    filling = " " * fill
    if not idigits and fill > 0:
        filling = " " * (fill - 1) + "0"
    return filling + ("-" if negative else "") + idigits + ("." + frac if f else "")


def exponent_field(x):
    """The field "##.####^^^^": sign, one digit, point, four digits, exponent."""
    if x == 0:
        return " 0.0000E+00"
    d = abs(sixteen_digits(x))
    e = d.adjusted()
    m = (d.scaleb(-e)).quantize(Decimal("0.0001"), rounding=ROUND_HALF_UP)
    if m >= 10:
        m = (m / 10).quantize(Decimal("0.0001"), rounding=ROUND_HALF_UP)
        e += 1
    return ("-" if x < 0 else " ") + "%s" % m + "E" + ("-" if e < 0 else "+") + "%02d" % abs(e)


# ------------------------------------------------------------ the design

class Design:
    """The design steps, every field rounded to 32 bits when stored."""

    def __init__(self, typ, order, am, termination, rs=0.0, rl=0.0, band=0):
        self.type, self.n, self.am, self.termination = typ, order, f32(am), termination
        self.rs, self.rl = f32(rs), f32(rl)
        self.notice = []  # the not-realizable lines
        n = order
        if termination == 1:
            self.ratio = f32(self.rl / self.rs)
            scratch = f32(self.ratio + 1)
            self.mismatch = f32((4 / (scratch * scratch)) * self.ratio)
            self.mismatch = min(self.mismatch, 1.0)
            self.loss = f32((-DB_FACTOR) * math.log(self.mismatch)) if self.mismatch != 1 else 0.0
            if self.ratio < 1:
                self.order_of_resistors, self.ratio = 1, f32(1 / self.ratio)
            else:
                self.order_of_resistors = 2
        self.parity = n % 2
        self.sine = [0.0] + [f32(math.sin(((2 * k - 1) / (2 * n)) * PI)) for k in range(1, n + 1)]
        if self.am <= 0:
            self.response = 0
            self.x = 1.0
        else:
            self.response = band
            self.power = f32(math.exp(self.am / DB_FACTOR))
            self.eps = f32(math.sqrt(self.power - 1))
            a = f32(1 / self.eps)
            self.ripple_asinh = f32(math.log(math.sqrt(a * a + 1) + a))
            a = f32(self.ripple_asinh / n)
            self.x = f32((math.exp(a) - math.exp(-a)) / 2)
        self.g = [0.0] * (n + 1)
        if termination == 1:
            self._doubly()
        else:
            self._singly()
        if self.response >= 2:
            term = 2.0 if self.parity else f32(2 * self.power)
            a = f32(math.sqrt(term - 1) / self.eps)
            acosh = f32(math.log(math.sqrt(a * a - 1) + a))
            a = f32(acosh / n)
            scale = f32((math.exp(a) + math.exp(-a)) / 2)
            self.g = [f32(v * scale) for v in self.g]

    def _doubly(self):
        n, x = self.n, self.x
        if self.am <= 0:
            y = f32((1 - self.mismatch) ** (1 / (2 * n))) if self.mismatch < 1 else 0.0
        else:
            if self.parity == 0:
                self.mismatch = f32(self.mismatch * self.power)
                if self.mismatch > 1:
                    first = "Filter not realizable with RL=" + plain(self.rl) + " "
                    self.mismatch = 1.0
                    self.loss = self.am
                    a = f32(self.ripple_asinh / 2)
                    limit = f32(2 / (math.exp(2 * a) - 1) + 1)
                    self.ratio = f32(limit * limit)
                    if self.order_of_resistors == 1:
                        self.rl, word = f32(self.rs / self.ratio), "Maximum"
                    else:
                        self.rl, word = f32(self.rs * self.ratio), "Minimum"
                    self.notice = [first, word + " value of RL=" + plain(self.rl) + " "]
            a = f32(math.sqrt(1 - self.mismatch) / self.eps)
            loss_asinh = f32(math.log(math.sqrt(a * a + 1) + a))
            a = f32(loss_asinh / n)
            y = f32((math.exp(a) - math.exp(-a)) / 2)
        s = self.sine
        self.g[1] = f32((2 / (x - y)) * s[1])
        for k in range(2, n + 1):
            angle = f32(((k - 1) / n) * PI)
            den = f32(x * x + (y * y - math.cos(angle) * 2 * x * y))
            if self.response != 0:
                t = f32(math.sin(angle))
                den = f32(t * t + den)
            self.g[k] = f32((s[k - 1] * s[k]) / (self.g[k - 1] * den) * 4)

    def _singly(self):
        n, x, s = self.n, self.x, self.sine
        self.g[1] = f32(s[1] / x)
        for k in range(2, n + 1):
            angle = f32(((k - 1) / (2 * n)) * PI)
            t = f32(math.cos(angle))
            den = f32(t * t)
            if self.am > 0:
                t = f32(math.sin(angle))
                den = f32((x * x + t * t) * den)
            self.g[k] = f32((s[k] * s[k - 1]) / (self.g[k - 1] * den))

    # -- scaling: returns {variant: [(letter, value) by position]}
    def scale(self, fc, side=0, resistance=0.0):
        self.fc = f32(fc)
        omega = f32((2 * PI) * self.fc)
        n, g = self.n, self.g
        ladders = {1: [None] * (n + 1), 2: [None] * (n + 1)}
        if self.termination == 1:
            low = self.type == 1
            # Variant 1 from the source end at RS; a shunt C first when RL < RS (low-pass).
            first_is_shunt = self.order_of_resistors == 1
            for k in range(1, n + 1):
                shunt = first_is_shunt if k % 2 else not first_is_shunt
                ladders[1][k] = element(low, shunt, g[k], omega, self.rs)
                # Variant 2 reversed, from the load end at RL, with the other kind.
                ladders[2][n - k + 1] = element(low, not shunt, g[k], omega, self.rl)
        else:
            self.side, self.rs = side, f32(resistance)
            low = self.type == 1
            for m in range(1, n + 1):
                j = n - m + 1
                p = j if side == 1 else m
                # Variant 1 has a shunt element next to an open end (m = 1), variant 2 a series one.
                shunt_v1 = m % 2 == 1
                for variant, shunt in ((1, shunt_v1), (2, not shunt_v1)):
                    if low:
                        ladders[variant][p] = element(True, shunt, g[j], omega, self.rs)
                    else:
                        inverse = f32(1 / g[j])
                        if shunt:   # shunt inductor: (1/g) * R / omega
                            ladders[variant][p] = ("L", f32(inverse * self.rs / omega))
                        else:       # series capacitor: (1/g) / (omega * R)
                            ladders[variant][p] = ("C", f32(inverse / (omega * self.rs)))
        return ladders


def element(low, shunt, g, omega, r):
    """A doubly terminated element: low-pass shunt C / series L, high-pass shunt L / series C."""
    if low:
        return ("C", f32(g / (omega * r))) if shunt else ("L", f32(g * r / omega))
    return ("L", f32(r / (g * omega))) if shunt else ("C", f32(1 / (g * omega * r)))


# ---------------------------------------------------------------- layouts

def move_to(line, column):
    """Pads a line to the given column (1-based); the runs here never need a wrap."""
    assert len(line) < column
    return line + " " * (column - 1 - len(line))


def prototype_block(d):
    lines = []
    if d.termination == 2:
        lines.append("RS=1   RL zero or infinite")
    else:
        first = "RS=1   RL=" + fixed(d.ratio, 2, 4)
        if d.ratio > 1:
            first += " or " + fixed(f32(1 / d.ratio), 1, 5)
        lines.append(first)
        lines.append("Insertion loss=" + fixed(d.loss, 2, 2) + " dB")
    lines.append("Prototype element values:")
    row = ""
    for k in range(1, d.n + 1):
        row += fixed(d.g[k], 2, 4) + "     "
        if k % 5 == 0:
            lines.append(row)
            row = ""
    lines.append(row)
    return lines


def heading(d, variant):
    if d.termination == 1:
        return move_to("RS=" + plain(d.rs) + " ", 21) + "RL=" + plain(d.rl) + " "
    text = (plain(d.rs) + " " * 7)[:7]
    index = 2 * (d.side - 1) + variant
    return {1: "RS=" + text + "          RL infinite",
            2: "RS=" + text + "          RL=0",
            3: "RS infinite         RL=" + text,
            4: "RS=0                RL=" + text}[index]


def listing(ladder, n):
    lines, row = [], ""
    for k in range(1, n + 1):
        letter, value = ladder[k]
        cell = letter + "%2d" % k + "=" + exponent_field(value)
        row = cell if k % 3 == 1 else move_to(row, 1 + 20 * ((k - 1) % 3)) + cell
        if k % 3 == 0:
            lines.append(row)
            row = ""
    if row:
        lines.append(row)
    return lines


LABELS = {0: "Prototype ", 1: "Low-pass ", 2: "High-pass "}
RESPONSES = {0: "Butterworth ", 1: "Chebyshev ", 2: "Chebyshev "}


def printed_block(d, body, label):
    title = ["", "\x0e" + RESPONSES[d.response] + LABELS[label] + "Filter", ""]
    params = "N=" + plain_int(d.n) + " "
    if d.response > 0:
        params = move_to(params, 21) + "Am=" + plain(d.am) + " dB"
    if d.response == 1:
        params = move_to(params, 41) + "Ripple BW"
    elif d.response == 2:
        params = move_to(params, 41) + "3 dB BW"
    return title + [params] + body + ["", ""]


SETUP = "\x1b\x6c\x0a\x1b\x4e\x08"


class Run:
    """One run: the dialogue lines on standard output and the printer bytes."""

    def __init__(self):
        self.answers, self.out, self.printed = [], [], []
        self.printer_ready = False

    def ask(self, prompt, answer):
        self.answers.append(answer)
        self.out.append(prompt + "? " + answer)

    def title(self):
        self.out += ["CHEBYSHEV & BUTTERWORTH L-C FILTERS", "Filter types:  1. Low-pass  2. High-pass", ""]

    def offer(self, answer, printed_lines):
        self.out.append("")
        self.ask("Print results", answer)
        if answer.lstrip(" ").startswith("N"):
            return
        if not self.printer_ready:
            self.printed.append(SETUP + "\r\n")
            self.printer_ready = True
        self.printed.append("".join(line + "\r\n" for line in printed_lines))

    def design(self, d, answers, fc=None, side=None, resistance=None, print_answers=("N", "N", "N")):
        """A full design pass; `answers` are the design, termination, resistor and bandwidth lines."""
        self.title()
        it = iter(answers)
        self.ask("Type, N, Am(dB)", next(it))
        self.ask("1. Doubly terminated  2. Singly terminated", next(it))
        if d.termination == 1:
            self.ask("RS, RL", next(it))
        if d.am > 0:
            self.ask("Specify:  1. Ripple BW, 2. 3 dB BW", next(it))
        self.out += d.notice
        block = prototype_block(d)
        self.out += block
        self.offer(print_answers[0], printed_block(d, block, 0))
        if d.termination == 1:
            self.out.append("")
            self.ask("Fc", fc[0])
            ladders = d.scale(float(fc[0]))
        else:
            self.ask("1. Source resistor   2. Load resistor", str(side))
            self.answers.append(fc[0] + "," + resistance)
            self.out.append("Fc(Hz), R" + ("S" if side == 1 else "L") + "? " + fc[0] + "," + resistance)
            ladders = d.scale(float(fc[0]), side, float(resistance))
        for variant in (1, 2):
            head = heading(d, variant)
            rows = listing(ladders[variant], d.n)
            self.out += ["", head] + rows
            printed_head = move_to(head, 41) + "Fc=" + plain(d.fc) + " Hz"
            self.offer(print_answers[variant], printed_block(d, [printed_head] + rows, d.type))

    def end(self, prompt, answer):
        self.ask(prompt, answer)
        if self.printer_ready:
            self.printed.append("\x0c\r\n")

    def write(self, name, summary):
        with open(os.path.join(HERE, name + ".in"), "w") as f:
            f.write("\n".join(self.answers) + "\n")
        with open(os.path.join(HERE, name + ".out"), "w") as f:
            f.write("\n".join(self.out) + "\n")
        text = ""
        for ch in "".join(self.printed):
            code = ord(ch)
            text += "<%d>" % code if code < 32 or ch == "<" else ch
            if code == 10:
                text += "\n"
        with open(os.path.join(HERE, name + ".lpt"), "w") as f:
            f.write(text)
        print(name + ": " + summary)


def main():
    # Doubly terminated, unequal, low-pass, Chebyshev ripple band edge, N = 3:
    # every block printed, the run ended by the design question.
    run = Run()
    d = Design(1, 3, 0.5, 1, 50, 100, band=1)
    run.design(d, ["1,3,.5", "1", "50,100", "1"], fc=["1E6"], print_answers=("Y", "Y", "y"))
    run.title()
    run.end("Type, N, Am(dB)", "0,0,0")
    run.write("doubly_lowpass_unequal", "g = " + ", ".join("%.4f" % v for v in d.g[1:]))

    # Doubly terminated, equal, high-pass, Butterworth, N = 5: only variant 2 printed.
    run = Run()
    d = Design(2, 5, 0, 1, 50, 50)
    run.design(d, ["2,5,0", "1", "50,50"], fc=["1000"], print_answers=("No", "N", "yes"))
    run.title()
    run.end("Type, N, Am(dB)", "-1,0,0")
    run.write("doubly_highpass_equal", "g = " + ", ".join("%.4f" % v for v in d.g[1:]))

    # Even-order Chebyshev not realizable at RS = RL, 3 dB band edge, N = 4;
    # then a Butterworth N = 1 ended by a negative Fc. Nothing printed.
    run = Run()
    d = Design(1, 4, 0.5, 1, 50, 50, band=2)
    run.design(d, ["1,4,.5", "1", "50,50", "2"], fc=["1E6"], print_answers=("N", "NO", "N"))
    first = d
    d = Design(1, 1, 0, 1, 75, 75)
    run.title()
    run.ask("Type, N, Am(dB)", "1,1,0")
    run.ask("1. Doubly terminated  2. Singly terminated", "1")
    run.ask("RS, RL", "75,75")
    run.out += prototype_block(d)
    run.offer("N", [])
    run.out.append("")
    run.end("Fc", "-1")
    run.write("doubly_not_realizable", "RL -> %s, g = %s" % (plain(first.rl), ", ".join("%.4f" % v for v in first.g[1:])))

    # Singly terminated: resistor at the source (Chebyshev 1 dB ripple band
    # edge, N = 5, low-pass), then at the load (Butterworth N = 12, high-pass),
    # then a run ended at the side question after printing.
    run = Run()
    d = Design(1, 5, 1.0, 2, band=1)
    run.design(d, ["1,5,1", "2", "1"], fc=["1E4"], side=1, resistance="50", print_answers=("Y", "Y", "N"))
    d2 = Design(2, 12, 0, 2)
    run.design(d2, ["2,12,0", "2"], fc=["2.5E3"], side=2, resistance="600", print_answers=("N", "N", "Y"))
    d3 = Design(1, 4, 0, 2)
    run.title()
    run.ask("Type, N, Am(dB)", "1,4,0")
    run.ask("1. Doubly terminated  2. Singly terminated", "2")
    run.out += prototype_block(d3)
    run.offer("N", [])
    run.end("1. Source resistor   2. Load resistor", "-1")
    run.write("singly_source_and_load", "g = " + ", ".join("%.4f" % v for v in d.g[1:]))

    # N = 1 doubly terminated high-pass, Chebyshev 3 dB band edge; then a
    # singly terminated low-pass Chebyshev 3 dB design with the resistor at
    # the load, N = 4: the set-up bytes go out once in the run.
    run = Run()
    d = Design(2, 1, 0.5, 1, 75, 75, band=2)
    run.design(d, ["2,1,.5", "1", "75,75", "2"], fc=["2E5"], print_answers=("Y", "N", "N"))
    d2 = Design(1, 4, 0.5, 2, band=2)
    run.design(d2, ["1,4,.5", "2", "2"], fc=["1E4"], side=2, resistance="1.5E3", print_answers=("N", "Y", "Y"))
    run.title()
    run.end("Type, N, Am(dB)", "0,0,0")
    run.write("three_db_band_edges", "g = %.4f; %s" % (d.g[1], ", ".join("%.4f" % v for v in d2.g[1:])))


if __name__ == "__main__":
    main()
