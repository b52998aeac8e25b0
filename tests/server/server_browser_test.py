#!/usr/bin/python3
# The page of `lcladder serve` in a real browser (headless Chromium through
# chromedriver): designs of several families filled in through the form,
# the schematic and the plot drawn, the parts table equal to the design
# command's JSON, an invalid field marked with the server's message, a
# download equal to the command's file byte for byte, the address giving the
# same design after a reload, a phone-width window without sideways
# scrolling, the keyboard reaching every field, and no console errors. The
# laptop-width screenshot goes to SCREENSHOT.
# Usage: server_browser_test.py BUILD/lcladder SCREENSHOT
# Exit 77 (skipped) when chromium, chromedriver or selenium is missing,
# unless LCLADDER_REQUIRE_BROWSER is set (CI).
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_process import Server, design, query_words, wait_until  # noqa: E402

BINARY = SCREENSHOT = None


def find_browser():
    chromium = os.environ.get("LCLADDER_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    driver = os.environ.get("LCLADDER_CHROMEDRIVER") or shutil.which("chromedriver")
    try:
        import selenium  # noqa: F401
    except ImportError:
        return None, None, "python3-selenium"
    if not chromium:
        return None, None, "chromium"
    if not driver:
        return None, None, "chromium-driver"
    return chromium, driver, None


def start_browser(chromium, driver_path, profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=1400,1050"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(driver_path), options=options)


def flat_parts(variant):
    """(name, kind, value) of every part, a combination's as name.1, name.2."""
    out = []

    def walk(arm, name):
        if "parts" in arm:
            for i, part in enumerate(arm["parts"]):
                walk(part, "%s.%d" % (name, i + 1))
        else:
            out.append((name, arm["kind"], arm["value"]))
    for arm in variant["elements"]:
        walk(arm, arm["name"])
    return out


# Designs filled in through the form: the type, then fields by option name.
FAMILIES = [
    ("lowpass", [("order", "5"), ("ripple", "0.5"), ("rs", "50"), ("rl", "50"), ("fc", "10M")]),
    ("lowpass", [("order", "auto"), ("response", "elliptic"), ("ripple", "0.1"), ("stop", "1.5MHz"),
                 ("attenuation", "60"), ("rs", "50"), ("rl", "50"), ("fc", "1MHz")]),
    ("highpass", [("order", "4"), ("rs", ""), ("rl", "600"), ("fc", "300Hz")]),
    ("bandpass", [("order", "3"), ("ripple", "0.1"), ("rs", "50"), ("rl", "50"), ("f0", "100M"), ("bw", "1M"),
                  ("topology", "top-c"), ("resonator-l", "100n")]),
    ("bandstop", [("order", "3"), ("response", "bessel"), ("rs", "50"), ("rl", "75"), ("f1", "9M"), ("f2", "11M")]),
    ("lowpass", [("order", "5"), ("ripple", "0.5"), ("rs", "50"), ("rl", "50"), ("fc", "1M"), ("series", "E12"),
                 ("retune", True), ("tolerance", "5"), ("trials", "300"), ("max-ripple", "1")]),
]


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(BINARY)
        cls.profile = tempfile.mkdtemp(prefix="lcladder-browser-")
        cls.downloads = tempfile.mkdtemp(prefix="lcladder-downloads-")
        try:
            cls.browser = start_browser(CHROMIUM, DRIVER, cls.profile)
        except Exception:
            cls.server.stop()
            raise
        cls.browser.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": cls.downloads})

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()
        shutil.rmtree(cls.profile, ignore_errors=True)
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def errors(self):
        return [e for e in self.browser.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]

    def field(self, name):
        from selenium.webdriver.common.by import By
        return self.browser.find_element(By.CSS_SELECTOR, "#design [name='%s']" % name)

    def fill(self, kind, values):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import Select
        Select(self.browser.find_element(By.ID, "f-type")).select_by_value(kind)
        # Every field back to empty first, as a user starting over would.
        self.js("for (const f of document.querySelectorAll('#design [name]')) {"
                " if (f.type === 'checkbox') f.checked = false; else f.value = ''; }")
        for name, value in values:
            element = self.field(name)
            self.unfold(element)
            if value is True:
                element.click()
            elif element.tag_name == "select":
                Select(element).select_by_value(value)
            else:
                element.clear()
                element.send_keys(value)

    def unfold(self, element):
        """Opens the folded group of element, as a user does: Enter on its summary."""
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        if element.is_displayed():
            return
        summary = self.js("return arguments[0].closest('details')", element).find_element(By.TAG_NAME, "summary")
        self.js("arguments[0].focus()", summary)
        self.browser.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertTrue(wait_until(element.is_displayed, 5))

    def shown_parts(self):
        return self.js("""
            return Array.from(document.querySelectorAll('#parts table.parts')).map(t =>
              Array.from(t.tBodies[0].rows).map(r =>
                [r.dataset.name, r.dataset.kind, Number(r.querySelector('[data-value]').dataset.value)]));""")

    def wait_for_design(self, expected, words):
        """Waits for the design of the last change (the page is debounced)."""
        want = [[list(p) for p in flat_parts(v)] for v in expected["variants"]]
        ok = wait_until(lambda: self.js("return document.body.dataset.state") == "designed"
                        and self.js("return location.search === '?' + document.body.dataset.shown")
                        and set(words) <= set(self.address_words())
                        and self.shown_parts() == want, 20)
        self.assertTrue(ok, (self.shown_parts(), want, self.address_words(), words))
        # Both pictures drawn from the server's SVG.
        for picture in ["schematic", "plot"]:
            self.assertTrue(wait_until(lambda: self.js(
                "const i = document.getElementById(arguments[0]); return i.complete && i.naturalWidth > 0;",
                picture), 10), picture)

    def address_words(self):
        """The design command's words of the address the page shows."""
        query = self.js("return location.search").lstrip("?")
        words = []
        from urllib.parse import parse_qsl
        for key, value in parse_qsl(query, keep_blank_values=True):
            words.append(("-" if len(key) == 1 else "--") + key)
            if value:
                words.append(value)
        return words

    def test_the_page_designs_shows_downloads_and_reloads_as_the_command(self):
        b = self.browser
        b.get(self.server.url)
        self.assertTrue(wait_until(lambda: self.js("return document.body.dataset.state") == "designed", 20))
        self.assertEqual(self.errors(), [])
        for kind, values in FAMILIES:
            with self.subTest(kind=kind, values=values):
                self.fill(kind, values)
                words = ([] if kind == "lowpass" else ["--" + kind])
                for name, value in values:
                    if value is True:
                        words.append("--" + name)
                    elif value != "":
                        words += ["--" + name, value]
                code, out, err = design(BINARY, words + ["--format", "json"])
                self.assertEqual(code, 0, err)
                expected = json.loads(out)
                self.wait_for_design(expected, words)
                # The address holds the same request.
                self.assertEqual(json.loads(design(BINARY, self.address_words() + ["--format", "json"])[1]), expected)
                figures = self.js("return Array.from(document.querySelectorAll('#figures tbody tr')).map(r => r.dataset.figure)")
                self.assertEqual(figures[:len(expected["variants"][0]["figures"])], list(expected["variants"][0]["figures"]))
                # A coupled ladder's distance from the ideal response, under its parts.
                notes = self.js("return Array.from(document.querySelectorAll('#parts [data-approximation]'))"
                                ".map(p => p.textContent)")
                approximations = [v["approximation"] for v in expected["variants"] if "approximation" in v]
                self.assertEqual(len(notes), len(approximations))
                for note, a in zip(notes, approximations):
                    self.assertIn("within %.4f dB" % a["pass_band_deviation_db"], note)
                if "tolerance" in expected["variants"][0]:
                    self.assertFalse(self.js("return document.getElementById('monte-carlo').hidden"))
                    self.assertEqual(self.js("return document.querySelectorAll('#tolerance table').length"), 2)
                    self.assertFalse(self.js("return document.getElementById('standard').hidden"))
                if kind == "lowpass" and values[0] == ("order", "5") and len(values) == 5:
                    b.save_screenshot(SCREENSHOT)
        self.assertEqual(self.errors(), [])

        # A download is the command's file byte for byte.
        from selenium.webdriver.common.by import By
        for format, name in [("spice", "lcladder.cir"), ("touchstone", "lcladder.s2p")]:
            link = b.find_element(By.CSS_SELECTOR, "#downloads a[data-format='%s']" % format)
            link.click()
            path = os.path.join(self.downloads, name)
            self.assertTrue(wait_until(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload"), 15), name)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), design(BINARY, self.address_words() + ["--format", format])[1], format)

        # A reload shows the same design from the address alone.
        address = b.current_url
        shown = self.shown_parts()
        b.refresh()
        self.assertTrue(wait_until(lambda: self.js("return document.body.dataset.state") == "designed", 20))
        self.assertEqual(b.current_url, address)
        self.assertEqual(self.shown_parts(), shown)
        self.assertTrue(self.field("retune").is_selected())
        self.assertEqual(self.field("series").get_attribute("value"), "E12")
        self.assertEqual(self.errors(), [])

    def test_the_form_has_a_field_for_every_option_the_api_takes(self):
        import urllib.request
        with urllib.request.urlopen(self.server.url + "api/options") as reply:
            options = {o["name"] for o in json.loads(reply.read())["options"]}
        self.browser.get(self.server.url)
        fields = set(self.js("return Array.from(document.querySelectorAll('#design [name]')).map(f => f.name)"))
        types = set(self.js("return Array.from(document.querySelectorAll('#f-type option')).map(o => o.value)"))
        self.assertEqual(fields | types | {"format"}, options)
        # Every format is a download.
        self.assertTrue(wait_until(lambda: self.js("return document.body.dataset.state") == "designed", 20))
        formats = set(self.js("return Array.from(document.querySelectorAll('#downloads a')).map(a => a.dataset.format)"))
        self.assertEqual(formats, {"json", "text", "csv", "spice", "response", "plot", "svg", "touchstone",
                                   "schematic", "schematic-svg", "kicad", "ltspice"})

    def test_an_invalid_field_shows_the_servers_message_until_it_is_put_right(self):
        from selenium.webdriver.common.by import By
        b = self.browser
        b.get(self.server.url + "?n=3&rs=50&rl=50&fc=1M")
        self.assertTrue(wait_until(lambda: self.js("return document.body.dataset.state") == "designed", 20))
        for name, text, message in [("fc", "abc", "malformed number for --fc: 'abc'"),
                                    ("fc", "30mhz", "30mhz: m is milli (30 mHz); for megahertz write 30M or 30MHz"),
                                    ("order", "30", None), ("trials", "2.5", None)]:
            field = self.field(name)
            self.unfold(field)
            field.clear()
            field.send_keys(text)
            if message is None:
                given = {"order": "3", "rs": "50", "rl": "50", "fc": "1M", name: text}
                if name == "trials":
                    given["tolerance"] = "1"
                    self.field("tolerance").send_keys("1")
                words = [w for key, value in given.items() for w in ("--" + key, value)]
                message = design(BINARY, words)[2].split("\n")[0].split(": ", 1)[1]
            shown = lambda: self.js("const m = document.getElementById('msg-' + arguments[0]);"
                                    "return m ? m.textContent : null;", name)
            self.assertTrue(wait_until(lambda: shown() == message, 10), (name, shown(), message))
            self.assertEqual(field.get_attribute("aria-invalid"), "true")
            self.assertEqual(self.js("return document.body.dataset.state"), "refused")
            field.clear()
            field.send_keys({"fc": "1M", "order": "3", "trials": "100"}[name])
            self.assertTrue(wait_until(lambda: shown() is None, 10), name)
            self.assertIsNone(field.get_attribute("aria-invalid"))
            if self.field("tolerance").is_displayed():
                self.field("tolerance").clear()
        # A refusal comes inside a 200 from /api/check: the browser logs nothing.
        self.assertEqual(self.errors(), [])

    def test_ends_the_ladder_could_not_keep_are_said_above_the_results(self):
        # An even-order Chebyshev ladder cannot be built between equal
        # resistances: the command moves the load, and the page says so.
        for query, moved in [("?n=4&ripple=0.5&rs=50&rl=50&fc=1M", True),
                             ("?n=5&ripple=0.5&rs=50&rl=50&fc=1M", False),
                             ("?n=4&rl=600&fc=1M", False)]:
            with self.subTest(query=query):
                self.browser.get(self.server.url + query)
                self.assertTrue(wait_until(lambda: self.js("return document.body.dataset.state") == "designed", 20))
                self.assertEqual(not self.js("return document.getElementById('ends-note').hidden"), moved)
                if moved:
                    words = self.address_words() + ["--format", "json"]
                    load = json.loads(design(BINARY, words)[1])["variants"][0]["load"]["resistance"]
                    self.assertNotEqual(load, 50)
                    self.assertIn("%.4g \u03a9" % load, self.js("return document.getElementById('ends-note').textContent"))

    def test_keyboard_and_a_phone_width_window(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        b = self.browser
        b.get(self.server.url + "?bandpass&n=4&ripple=0.1&rs=50&rl=50&f1=9M&f2=11M")
        self.assertTrue(wait_until(lambda: self.js("return document.body.dataset.state") == "designed", 20))
        # Tab reaches every visible field and the copy buttons, in order.
        from selenium.webdriver.common.action_chains import ActionChains
        visible = self.js("return Array.from(document.querySelectorAll('#design [name]'))"
                          ".filter(f => f.offsetParent !== null).map(f => f.name)")
        self.js("document.activeElement && document.activeElement.blur()")
        reached = []
        for _ in range(60):
            ActionChains(b).send_keys(Keys.TAB).perform()
            reached.append(self.js("const a = document.activeElement;"
                                   "return a.name || a.id || a.className || a.tagName.toLowerCase();"))
        self.assertEqual([r for r in reached if r in visible][:len(visible)], visible)
        self.assertIn("copy", reached)
        # The order by the keyboard: the arrows change a select, the design follows.
        order = self.field("order")
        order.send_keys(Keys.BACKSPACE, "5")
        self.assertTrue(wait_until(lambda: "n=5" in self.js("return location.search")
                                   or "order=5" in self.js("return location.search"), 10))
        b.set_window_size(390, 844)
        time.sleep(0.3)
        self.assertLessEqual(self.js("return document.documentElement.scrollWidth"),
                             self.js("return window.innerWidth") + 1)
        b.set_window_size(1400, 1050)
        self.assertEqual(self.errors(), [])


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    SCREENSHOT = sys.argv.pop(1)
    CHROMIUM, DRIVER, missing = find_browser()
    if missing:
        if os.environ.get("LCLADDER_REQUIRE_BROWSER"):
            print("the browser tests need %s (apt-get install chromium chromium-driver python3-selenium)" % missing)
            sys.exit(1)
        print("skipped: the browser tests need %s (apt-get install chromium chromium-driver python3-selenium)"
              % missing)
        sys.exit(77)
    unittest.main(verbosity=2)
