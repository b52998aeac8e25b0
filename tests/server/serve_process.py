# A `lcladder serve` started for a test on a free port of 127.0.0.1 and
# stopped by its own process id; the design command run as the program
# itself, whose output the server's answers must equal.
import os
import signal
import subprocess
import time


class Server:
    def __init__(self, binary, *args, env=None):
        self.process = subprocess.Popen([binary, "serve", "--port", "0", *args], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, env=env)
        line = self.process.stdout.readline().decode()
        if not line.startswith("http://127.0.0.1:"):
            self.stop()
            raise RuntimeError("lcladder serve printed %r, stderr %r" % (line, self.process.stderr.read()))
        self.url = line.strip()
        self.port = int(self.url.rsplit(":", 1)[1].strip("/"))

    def stop(self, sig=signal.SIGTERM, wait=10):
        if self.process.poll() is None:
            os.kill(self.process.pid, sig)
            try:
                self.process.wait(wait)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait()
        for pipe in (self.process.stdout, self.process.stderr):
            if pipe and not pipe.closed:
                pipe.close()
        return self.process.returncode

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def design(binary, words):
    """The design command's standard output (bytes) for words."""
    run = subprocess.run([binary, "design", *words], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return run.returncode, run.stdout, run.stderr.decode()


def query_words(query):
    """The command's words of a simple query (no escapes): a=b -> --a b."""
    words = []
    for pair in query.split("&"):
        key, _, value = pair.partition("=")
        words.append(("-" if len(key) == 1 else "--") + key)
        if value:
            words.append(value)
    return words


def wait_until(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return condition()
