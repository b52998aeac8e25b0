#!/usr/bin/python3
# The API of `lcladder serve` without a browser: every route, every refusal
# (400, 403, 404, 405, 413, 414, 422, 504), answers equal to the design
# command's output byte for byte, 200 requests from 16 clients at once, a
# client that goes away mid-answer, malformed HTTP, JSON and query strings
# (the server answers or closes and goes on serving), and the clean end on
# SIGINT and SIGTERM.
# Usage: server_api_test.py BUILD/lcladder
import concurrent.futures
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_process import Server, design, query_words, wait_until  # noqa: E402

BINARY = None

LOWPASS = "n=5&ripple=0.5&rs=50&rl=50&fc=10M"
DESIGNS = [
    LOWPASS,
    "highpass&n=4&rl=600&fc=300Hz",
    "bandpass&n=4&ripple=0.1&rs=50&rl=50&f1=9M&f2=11M",
    "bandstop&n=3&rs=50&rl=75&f0=10M&bw=1M",
    "response=elliptic&n=auto&ripple=0.1&stop=1.5MHz&attenuation=60&rs=50&rl=50&fc=1MHz",
    "response=bessel&n=5&rs=50&rl=50&fc=1M&ql=80&stop=3M",
    "bandpass&n=3&ripple=0.1&rs=50&rl=50&f0=100M&bw=1M&topology=top-c&resonator-l=100n",
    "n=5&ripple=0.5&rs=50&rl=50&fc=1MHz&series=E12&retune&tolerance=5&trials=200&max-ripple=1",
]
FORMATS = {
    "json": ("application/json", "lcladder.json"),
    "text": ("text/plain; charset=utf-8", "lcladder.txt"),
    "csv": ("text/csv; charset=utf-8", "lcladder.csv"),
    "spice": ("text/plain; charset=utf-8", "lcladder.cir"),
    "response": ("text/plain; charset=utf-8", "lcladder-response.txt"),
    "plot": ("text/plain; charset=utf-8", "lcladder-plot.txt"),
    "svg": ("image/svg+xml", "lcladder.svg"),
    "touchstone": ("text/plain; charset=utf-8", "lcladder.s2p"),
    "schematic": ("text/plain; charset=utf-8", "lcladder-schematic.txt"),
    "schematic-svg": ("image/svg+xml", "lcladder-schematic.svg"),
    "kicad": ("text/plain; charset=utf-8", "lcladder.kicad_sch"),
    "ltspice": ("text/plain; charset=utf-8", "lcladder.asc"),
}


def request(port, method, target, body=None, headers=None, timeout=30):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request(method, target, body=body, headers=headers or {})
        reply = connection.getresponse()
        return reply.status, dict(reply.getheaders()), reply.read()
    finally:
        connection.close()


def raw(port, data, timeout=10, close=True):
    """Sends bytes as they are; the answer's bytes up to the server's close
    (close: after ending the sending side, as a client that is done)."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        try:
            s.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass
        if close:
            s.shutdown(socket.SHUT_WR)
        answer = b""
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                answer += chunk
        except (ConnectionResetError, socket.timeout):
            pass
        return answer


class Api(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(BINARY, "--time-limit", "3")
        cls.port = cls.server.port

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def assertServing(self):
        self.assertIsNone(self.server.process.poll(), "the server has ended")
        status, _, body = request(self.port, "GET", "/api/design?" + LOWPASS)
        self.assertEqual(status, 200)
        self.assertEqual(body, design(BINARY, query_words(LOWPASS) + ["--format", "json"])[1])

    def test_the_page_and_its_files_are_served_from_the_program(self):
        for path, kind, must in [("/", "text/html; charset=utf-8", b'<form id="design"'),
                                 ("/index.html", "text/html; charset=utf-8", b"<!DOCTYPE html>"),
                                 ("/app.js", "text/javascript; charset=utf-8", b"use strict"),
                                 ("/style.css", "text/css; charset=utf-8", b"fieldset"),
                                 ("/favicon.svg", "image/svg+xml", b"<svg")]:
            status, headers, body = request(self.port, "GET", path)
            self.assertEqual((status, headers["Content-Type"]), (200, kind), path)
            self.assertIn(must, body, path)
            # No script, style or font from anywhere else.
            self.assertIn("default-src 'self'", headers["Content-Security-Policy"])
            self.assertNotIn(b"http://", body.replace(b"http://www.w3.org/2000/svg", b""), path)
            self.assertNotIn(b"https://", body, path)

    def test_the_options_route_lists_every_design_option_but_files_and_batches(self):
        status, _, body = request(self.port, "GET", "/api/options")
        self.assertEqual(status, 200)
        options = {o["name"]: o["flag"] for o in json.loads(body)["options"]}
        help_text = design(BINARY, ["--help"])[1].decode()
        for name in ["order", "fc", "f1", "topology", "series", "tolerance", "threads", "points", "z0", "variant"]:
            self.assertIs(options[name], False, name)
        for name in ["lowpass", "highpass", "bandpass", "bandstop", "retune", "refine", "linear"]:
            self.assertIs(options[name], True, name)
        for name in options:
            self.assertIn("--" + name, help_text)
        for name in ["output", "batch", "help"]:
            self.assertNotIn(name, options)

    def test_every_format_is_the_commands_file_with_its_media_type_and_name(self):
        for query in [LOWPASS, DESIGNS[2]]:
            for format, (kind, name) in FORMATS.items():
                status, headers, body = request(self.port, "GET", "/api/design?%s&format=%s" % (query, format))
                self.assertEqual(status, 200, (query, format, body[:200]))
                self.assertEqual(headers["Content-Type"], kind, format)
                self.assertEqual(headers["Content-Disposition"], 'attachment; filename="%s"' % name)
                code, expected, _ = design(BINARY, query_words(query) + ["--format", format])
                self.assertEqual((code, body), (0, expected), (query, format))

    def test_get_and_post_answer_the_commands_json_for_every_family(self):
        for query in DESIGNS:
            code, expected, _ = design(BINARY, query_words(query) + ["--format", "json"])
            self.assertEqual(code, 0, query)
            status, headers, body = request(self.port, "GET", "/api/design?" + query)
            self.assertEqual((status, headers["Content-Type"]), (200, "application/json"), query)
            self.assertNotIn("Content-Disposition", headers)
            self.assertEqual(body, expected, query)
            fields = {}
            for pair in query.split("&"):
                key, eq, value = pair.partition("=")
                fields[key] = value if eq else True
            status, _, body = request(self.port, "POST", "/api/design", json.dumps(fields),
                                      {"Content-Type": "application/json"})
            self.assertEqual((status, body), (200, expected), query)

    def test_the_pages_check_route_answers_200_with_the_status_inside(self):
        expected = design(BINARY, query_words(LOWPASS) + ["--format", "json"])[1]
        status, _, body = request(self.port, "GET", "/api/check?" + LOWPASS)
        self.assertEqual((status, json.loads(body)), (200, {"status": 200, "design": json.loads(expected)}))
        for query, inner, message in [("n=5&rs=50&fc=abc", 400, "malformed number for --fc: 'abc'"),
                                      ("n=5&rs=50&fc=1M&format=svg", 400, "/api/check answers json"),
                                      ("bandpass&n=5&ripple=0.1&rs=50&rl=50&f1=50M&f2=150M&topology=top-c", 422,
                                       "the top-c form cannot realise this band")]:
            status, _, body = request(self.port, "GET", "/api/check?" + query)
            answer = json.loads(body)
            self.assertEqual((status, answer["status"]), (200, inner), query)
            self.assertIn(message, answer["error"], query)

    def test_json_numbers_are_read_as_the_command_reads_the_words(self):
        # A number's own text reaches the command: 1e6 as 1e6, 0.1 as 0.1.
        for body, words in [('{"n": 3, "rs": 50, "rl": 50, "fc": 1e6}', "-n 3 --rs 50 --rl 50 --fc 1e6"),
                            ('{"order": 4, "ripple": 0.1, "rs": 50.0, "rl": 50, "fc": "2.2k"}',
                             "--order 4 --ripple 0.1 --rs 50.0 --rl 50 --fc 2.2k"),
                            ('{"n": 3, "rs": 50, "fc": 1000, "rl": null, "bandpass": false, "linear": true}',
                             "-n 3 --rs 50 --fc 1000 --linear")]:
            status, _, reply = request(self.port, "POST", "/api/design", body)
            self.assertEqual(status, 200, body)
            self.assertEqual(reply, design(BINARY, words.split() + ["--format", "json"])[1], body)

    def test_refusals_carry_the_commands_message(self):
        cases = [  # query, status, the command's words whose message it must be (or the message itself)
            ("n=5&rs=50&rl=50&fc=abc", 400, "-n 5 --rs 50 --rl 50 --fc abc"),
            ("n=5&rs=50&rl=50&fcc=1M", 400, "-n 5 --rs 50 --rl 50 --fcc 1M"),
            ("n=30&rs=50&rl=50&fc=1M", 400, "-n 30 --rs 50 --rl 50 --fc 1M"),
            ("rs=50&rl=50&fc=1M", 400, "--rs 50 --rl 50 --fc 1M"),
            ("n=3&rs=50&rl=50&fc=30mhz", 400, "-n 3 --rs 50 --rl 50 --fc 30mhz"),
            ("bandpass&n=3&rs=50&rl=50&fc=1M", 400, "--bandpass -n 3 --rs 50 --rl 50 --fc 1M"),
            ("n=3&rs=50&rl=50&fc=1M&format=pdf", 400, "-n 3 --rs 50 --rl 50 --fc 1M --format pdf"),
            # The command's own limits on the work of one design.
            ("n=3&rs=50&rl=50&fc=1M&tolerance=5&trials=10000001", 400,
             "-n 3 --rs 50 --rl 50 --fc 1M --tolerance 5 --trials 10000001"),
            ("n=3&rs=50&rl=50&fc=1M&points=100001&format=response", 400,
             "-n 3 --rs 50 --rl 50 --fc 1M --points 100001 --format response"),
            # A run-time failure of the design: 422.
            ("bandpass&n=5&ripple=0.1&rs=50&rl=50&f1=50M&f2=150M&topology=top-c", 422,
             "--bandpass -n 5 --ripple 0.1 --rs 50 --rl 50 --f1 50M --f2 150M --topology top-c"),
            # What reaches outside one design is the server's refusal.
            ("n=3&rs=50&rl=50&fc=1M&o=/tmp/x", 400, "-o is not taken here: the server writes no file"),
            ("n=3&rs=50&rl=50&fc=1M&output=/tmp/x", 400, "--output is not taken here: the server writes no file"),
            ("batch=/etc/passwd", 400, "--batch is not taken here: a request is one design"),
            ("help", 400, "--help is not taken here: GET /api/options lists the options"),
            ("n=3&rs=50&rl=50&fc=1M&bandpass=maybe", 400, "--bandpass is a flag: true or false, not 'maybe'"),
            ("n=3&rs=50&rl=50&fc=1M&%2Fetc=1", 400, "unknown option '/etc'"),
            # An unknown option's value never becomes an option of its own.
            ("n=3&rs=50&rl=50&fc=1M&x=--batch=/etc/passwd", 400, "unknown option -x"),
            ("n=3&rs=50&rl=50&fc=1M&zz=--output=/tmp/lcladder-served", 400,
             "-n 3 --rs 50 --rl 50 --fc 1M --zz"),
        ]
        for query, status, words in cases:
            got, headers, body = request(self.port, "GET", "/api/design?" + query)
            self.assertEqual((got, headers["Content-Type"]), (status, "application/json"), query)
            message = json.loads(body)["error"]
            if words.startswith("-") and " is not taken" not in words and " is a flag" not in words:
                code, _, err = design(BINARY, words.split())
                self.assertEqual(code, 2 if status == 400 else 1, words)
                expected = err.split("\n")[0].split(": ", 1)[1]
            else:
                expected = words
            self.assertEqual(message, expected, query)
        self.assertServing()

    def test_malformed_json_bodies_are_refused(self):
        for body, message in [
            ("", "the request body is empty"), ("{", "malformed JSON"), ("[]", "the request is an array"),
            ('"n"', "the request must be one JSON object"), ("5", "the request must be one JSON object"),
            ('{"fc": [1]}', "the value of 'fc' is an array"), ('{"fc": {"x": 1}}', "the value of 'fc' is an object"),
            ('{"fc": true}', "--fc takes a value, not true"), ('{"format": false}', "--format takes one of"),
            ('{"n": 3} {"n": 4}', "malformed JSON"), ('{"n": 3,}', "malformed JSON"), ("\xff\xfe", "malformed JSON"),
            ('{"n": "\\ud800"}', "malformed JSON"), ('{"' + "a" * 100 + '": 1}', "unknown option"),
            ('{"n": 1e999999, "rs": 50, "fc": 1}', "malformed JSON"),
            ('{"n": 3, "rs": 50, "fc": -1e-320}', "out of range for --fc"),
        ]:
            status, _, reply = request(self.port, "POST", "/api/design", body.encode("utf-8", "surrogateescape"))
            self.assertEqual(status, 400, body)
            self.assertIn(message, json.loads(reply)["error"], body)
        # Deeply nested arrays and objects stop at the first level.
        status, _, _ = request(self.port, "POST", "/api/design", '{"a":' * 20000 + "1" + "}" * 20000)
        self.assertEqual(status, 413)
        status, _, _ = request(self.port, "POST", "/api/design", '{"a":' * 5000 + "1" + "}" * 5000)
        self.assertEqual(status, 400)
        self.assertServing()

    def test_odd_query_strings_are_answered_as_json(self):
        for query in ["", "&", "&&&", "=", "==x", "%", "%%", "%zz", "n=%ZZ", "n=3%00", "%00=1", "n=3&n=4",
                      "n", "n=", "fc=1M&fc=2M", "+", "n=3+4", "bandpass=", "%E2%82%AC=1", "n=%FF%FE",
                      "n=3&rs=50&rl=50&fc=1M&format=", "a" * 3000, "n=" + "9" * 3000, "-", "--", "---fc=1M",
                      "n=3&rs=50&rl=50&fc=1M&threads=0", "n=3&rs=50&rl=50&fc=1M&variant=3"]:
            status, headers, body = request(self.port, "GET", "/api/design?" + query)
            self.assertIn(status, (200, 400), query)
            self.assertEqual(headers["Content-Type"], "application/json", query)
            if status == 400:
                self.assertTrue(json.loads(body)["error"], query)
        self.assertServing()

    def test_large_bodies_long_addresses_and_other_paths_and_methods(self):
        big = json.dumps({"n": 3, "rs": 50, "rl": 50, "fc": "1M", "x": "y" * 70000})
        status, _, body = request(self.port, "POST", "/api/design", big)
        self.assertEqual(status, 413)
        self.assertIn("65536 bytes", json.loads(body)["error"])
        # The same body in chunks, with no length given beforehand.
        chunks = b"".join(b"%x\r\n%s\r\n" % (len(big[i:i + 8000]), big[i:i + 8000].encode())
                          for i in range(0, len(big), 8000)) + b"0\r\n\r\n"
        head = b"Host: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        for method in [b"POST /api/design", b"PUT /api/design", b"DELETE /", b"POST /"]:
            answer = raw(self.port, method + b" HTTP/1.1\r\n" + head + chunks, close=False)
            self.assertTrue(answer.startswith(b"HTTP/1.1 413"), (method, answer[:100]))
        status, _, _ = request(self.port, "GET", "/api/design?n=3&x=" + "y" * 9000)
        self.assertEqual(status, 414)
        for method, path, status in [("GET", "/nowhere", 404), ("GET", "/api/nowhere", 404),
                                     ("GET", "/../etc/passwd", 404), ("PUT", "/api/design", 405),
                                     ("DELETE", "/api/design", 405), ("PATCH", "/", 405), ("POST", "/", 405)]:
            got, headers, _ = request(self.port, method, path)
            self.assertEqual(got, status, (method, path))
        # A page of another site pointed at this machine by its name.
        status, _, body = request(self.port, "GET", "/api/design?" + LOWPASS, headers={"Host": "evil.example:8750"})
        self.assertEqual(status, 403)
        for host in ["localhost:%d" % self.port, "127.0.0.1:%d" % self.port, "[::1]:%d" % self.port]:
            self.assertEqual(request(self.port, "GET", "/", headers={"Host": host})[0], 200, host)
        self.assertServing()

    def test_malformed_http_never_stops_the_server(self):
        port = self.port
        cases = [
            b"GARBAGE\r\n\r\n", b"\r\n\r\n", b"\x00\x01\x02\xff" * 100, b"GET /\r\n\r\n",
            b"GET / HTTP/9.9\r\nHost: 127.0.0.1\r\n\r\n", b"GET  HTTP/1.1\r\n\r\n",
            b"GET /api/design?n=3 HTTP/1.1\r\nHost: 127.0.0.1\r\nX: " + b"a" * 10000 + b"\r\n\r\n",
            b"POST /api/design HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -5\r\n\r\n{}",
            b"POST /api/design HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 99999999999999999999\r\n\r\n{}",
            b"POST /api/design HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"n\": 3",
            b"POST /api/design HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n",
            b"POST /api/design HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n",
            b"GET /api/design?n=3%00%ff HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
            b"GET /%%%% HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
            b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=99999999-1\r\n\r\n",
            b"GET / HTTP/1.1\r\n" + b"H: v\r\n" * 2000 + b"\r\n",
            b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
        ]
        for data in cases:
            answer = raw(port, data)
            if answer:
                self.assertTrue(answer.startswith(b"HTTP/1.1 "), (data[:60], answer[:80]))
            self.assertIsNone(self.server.process.poll(), data[:60])
        self.assertServing()

    def test_a_client_that_goes_away_mid_answer_leaves_the_server_serving(self):
        target = "/api/design?%s&format=response&points=30000" % LOWPASS
        for _ in range(3):
            with socket.create_connection(("127.0.0.1", self.port), timeout=30) as s:
                s.sendall(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % target.encode())
                self.assertTrue(s.recv(4096).startswith(b"HTTP/1.1 200"))
                # Gone with most of the answer unread: the server's write fails.
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        # A client that asks and leaves before the answer.
        for _ in range(3):
            with socket.create_connection(("127.0.0.1", self.port), timeout=30) as s:
                s.sendall(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % target.encode())
        self.assertServing()

    def test_200_requests_from_16_clients_are_all_answered_as_the_command_answers(self):
        jobs = [(DESIGNS[i % len(DESIGNS)], ["json", "svg", "spice", "csv"][i % 4]) for i in range(200)]
        expected = {}
        for query, format in set(jobs):
            expected[(query, format)] = design(BINARY, query_words(query) + ["--format", format])[1]

        def ask(job):
            query, format = job
            return job, request(self.port, "GET", "/api/design?%s&format=%s" % job, timeout=60)

        with concurrent.futures.ThreadPoolExecutor(16) as pool:
            answers = list(pool.map(ask, jobs))
        self.assertEqual(len(answers), 200)
        for job, (status, _, body) in answers:
            self.assertEqual(status, 200, job)
            self.assertEqual(body, expected[job], job)
        # Keep-alive connections, one per client, the same.
        def ask_in_turn(queries):
            connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
            bodies = []
            for q in queries:
                connection.request("GET", "/api/design?" + q)
                reply = connection.getresponse()
                bodies.append((q, reply.status, reply.read()))
            connection.close()
            return bodies
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            for bodies in pool.map(ask_in_turn, [DESIGNS[:4], DESIGNS[4:], DESIGNS[:4], DESIGNS[4:]]):
                for q, status, body in bodies:
                    self.assertEqual((status, body), (200, design(BINARY, query_words(q) + ["--format", "json"])[1]), q)

    def test_a_design_past_the_time_limit_is_504_and_the_server_goes_on(self):
        slow = "n=3&rs=50&rl=50&fc=1M&tolerance=5&trials=10000000&threads=1"
        started = time.monotonic()
        status, _, body = request(self.port, "GET", "/api/design?" + slow)
        self.assertEqual(status, 504)
        self.assertIn("longer than the server's limit of 3 s", json.loads(body)["error"])
        self.assertLess(time.monotonic() - started, 10)
        self.assertServing()


class Process(unittest.TestCase):
    def test_sigint_and_sigterm_end_it_and_release_the_port(self):
        for sig in [signal.SIGINT, signal.SIGTERM]:
            server = Server(BINARY)
            self.assertEqual(request(server.port, "GET", "/")[0], 200)
            # A design in hand: the server still ends within a second or so.
            slow = socket.create_connection(("127.0.0.1", server.port))
            slow.sendall(b"GET /api/design?n=3&rs=50&rl=50&fc=1M&tolerance=5&trials=10000000&threads=1 HTTP/1.1\r\n"
                         b"Host: 127.0.0.1\r\n\r\n")
            time.sleep(0.3)
            started = time.monotonic()
            self.assertEqual(server.stop(sig), 0)
            self.assertLess(time.monotonic() - started, 3)
            slow.close()
            with socket.socket() as s:
                s.bind(("127.0.0.1", server.port))  # the port is free again

    def test_the_port_the_address_and_the_options(self):
        # An explicit port that is taken is an error, not another port.
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            run = subprocess.run([BINARY, "serve", "--port", str(port)], capture_output=True, timeout=10)
            self.assertEqual(run.returncode, 1)
            self.assertIn(b"cannot listen on 127.0.0.1 port %d" % port, run.stderr)
        for words, status, text in [(["--port", "x"], 2, b"--port takes 0 to 65535"),
                                    (["--port", "70000"], 2, b"--port takes 0 to 65535"),
                                    (["--bind", "300.1.1.1", "--port", "0"], 1, b"cannot listen on 300.1.1.1"),
                                    (["--time-limit", "0"], 2, b"--time-limit"), (["--frobnicate"], 2, b"frobnicate")]:
            run = subprocess.run([BINARY, "serve", *words], capture_output=True, timeout=10)
            self.assertEqual(run.returncode, status, words)
            self.assertIn(text, run.stderr, words)
        run = subprocess.run([BINARY, "serve", "--help"], capture_output=True, timeout=10)
        self.assertEqual(run.returncode, 0)
        self.assertIn(b"--port", run.stdout)
        # The default: 8750, or the next free port after it.
        server = subprocess.Popen([BINARY, "serve"], stdout=subprocess.PIPE)
        try:
            line = server.stdout.readline().decode()
            port = int(line.rsplit(":", 1)[1].strip("/\n"))
            self.assertTrue(8750 <= port <= 8770, line)
            self.assertEqual(request(port, "GET", "/api/options")[0], 200)
        finally:
            os.kill(server.pid, signal.SIGTERM)
            self.assertEqual(server.wait(10), 0)
            server.stdout.close()

    def test_serve_without_its_server_program_says_so(self):
        with tempfile.TemporaryDirectory() as folder:
            alone = os.path.join(folder, "lcladder")
            shutil.copy(BINARY, alone)
            run = subprocess.run([alone, "serve", "--help"], capture_output=True, timeout=10)
            if run.returncode == 0 or b"Usage: lcladder serve" in run.stdout:
                self.skipTest("an installed lcladder-serve was found")
            self.assertEqual(run.returncode, 1)
            self.assertIn(b"lcladder: serve: cannot start lcladder-serve", run.stderr)
            # The calculator's program itself is untouched by the word.
            self.assertEqual(subprocess.run([alone, "--version"], capture_output=True).returncode, 0)

    def test_open_hands_the_address_to_the_desktops_browser(self):
        with tempfile.TemporaryDirectory() as folder:
            opener = os.path.join(folder, "xdg-open")
            seen = os.path.join(folder, "seen")
            with open(opener, "w") as f:
                f.write("#!/bin/sh\necho \"$@\" > %s\n" % seen)
            os.chmod(opener, 0o755)
            env = dict(os.environ, PATH=folder + ":" + os.environ["PATH"])
            with Server(BINARY, "--open", env=env) as server:
                self.assertTrue(wait_until(lambda: os.path.exists(seen) and os.path.getsize(seen) > 0, 10))
                with open(seen) as f:
                    self.assertEqual(f.read().strip(), server.url)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
