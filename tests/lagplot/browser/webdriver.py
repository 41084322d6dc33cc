"""A small WebDriver client for the page's tests: it starts chromedriver and a
headless Chromium of a fresh profile, and speaks the W3C WebDriver protocol
to it over HTTP on the loopback, with nothing but the standard library.

Chromium is the one on PATH (chromium, chromium-browser, google-chrome) or
the one LAGPLOT_CHROMIUM names; chromedriver likewise (LAGPLOT_CHROMEDRIVER).
find_browser() says what is missing when either is.
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

BROWSER_NAMES = ("chromium", "chromium-browser", "google-chrome")
# Chromium's own connections (updates, sync, field trials) are refused on a
# closed network, and slow its start; the profile is a fresh one each time.
BROWSER_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                 "--force-device-scale-factor=1"]
KEYS = {"home": "\ue011", "end": "\ue010", "left": "\ue012", "right": "\ue014"}


class WebDriverError(Exception):
    pass


def find_browser():
    """(chromium, chromedriver) paths, or (None, why) when either is missing."""
    named = os.environ.get("LAGPLOT_CHROMIUM")
    browser = shutil.which(named) if named else next(filter(None, map(shutil.which, BROWSER_NAMES)), None)
    named_driver = os.environ.get("LAGPLOT_CHROMEDRIVER")
    driver = shutil.which(named_driver or "chromedriver")
    if not browser:
        return None, (f"LAGPLOT_CHROMIUM names {named}, which is no program" if named else
                      "no Chromium on PATH: install Debian's chromium, or name one in LAGPLOT_CHROMIUM")
    if not driver:
        return None, (f"LAGPLOT_CHROMEDRIVER names {named_driver}, which is no program" if named_driver else
                      "no chromedriver on PATH: install Debian's chromium-driver, or name one in LAGPLOT_CHROMEDRIVER")
    return browser, driver


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser:
    """One browser session; use it in a with statement."""

    def __init__(self, browser, driver, width=1400, height=1000):
        self.profile = tempfile.mkdtemp(prefix="lagplot-chromium-")
        self.driver = None
        for _ in range(3):  # another test may take the port first
            self.port = free_port()
            self.driver = subprocess.Popen([driver, f"--port={self.port}"], stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if self._wait_for_driver():
                break
            self.driver.kill()
            self.driver.wait()
        else:
            raise WebDriverError("chromedriver did not start")
        flags = BROWSER_FLAGS + [f"--window-size={width},{height}", f"--user-data-dir={self.profile}"]
        # Chromium refuses to start as root inside its sandbox.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        capabilities = {"browserName": "chrome",
                        "goog:chromeOptions": {"binary": browser, "args": flags},
                        "goog:loggingPrefs": {"browser": "ALL", "performance": "ALL"}}
        self.session = self.call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})["sessionId"]
        self.view(width, height)

    def view(self, width, height):
        """Sizes the window so that the page's viewport is width by height."""
        self.command("POST", "/window/rect", {"width": width, "height": height})
        inner = self.run("return [window.innerWidth, window.innerHeight]")
        self.command("POST", "/window/rect", {"width": 2 * width - inner[0], "height": 2 * height - inner[1]})

    def _wait_for_driver(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.driver.poll() is not None:
                return False
            try:
                self.call("GET", "/status")
                return True
            except (OSError, WebDriverError):
                time.sleep(0.05)
        return False

    def __enter__(self):
        return self

    def __exit__(self, *_):
        try:
            self.call("DELETE", f"/session/{self.session}")
        except (OSError, WebDriverError):
            pass
        self.driver.terminate()
        try:
            self.driver.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.driver.kill()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=90) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as error:
            raise WebDriverError(f"{method} {path}: {error.read().decode(errors='replace')}") from None

    def command(self, method, path, body=None):
        return self.call(method, f"/session/{self.session}{path}", body)

    def open(self, url):
        self.command("POST", "/url", {"url": url})

    def run(self, script, *arguments):
        return self.command("POST", "/execute/sync", {"script": script, "args": list(arguments)})

    def element(self, css):
        found = self.command("POST", "/element", {"using": "css selector", "value": css})
        return next(iter(found.values()))

    def click(self, css):
        self.command("POST", f"/element/{self.element(css)}/click", {})

    def keys(self, css, text):
        self.command("POST", f"/element/{self.element(css)}/value", {"text": text})

    def text(self, css):
        return self.command("GET", f"/element/{self.element(css)}/text")

    def pointer(self, css, x, y, click=False):
        """Moves the mouse to x, y from the top left corner of the element (and clicks there)."""
        width, height = self.run("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                                 "return [r.width, r.height];", css)
        origin = {"element-6066-11e4-a52e-4f735466cecf": self.element(css)}
        # The origin of an element is its centre, in whole pixels.
        move = {"type": "pointerMove", "duration": 0, "origin": origin,
                "x": round(x - width / 2), "y": round(y - height / 2)}
        steps = [move] + ([{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}] if click else [])
        self.command("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse",
                                                        "parameters": {"pointerType": "mouse"}, "actions": steps}]})
        self.command("DELETE", "/actions")

    def log(self, kind):
        """The entries of the browser's log ("browser": the console) since the last call."""
        return self.command("POST", "/se/log", {"type": kind})

    def requests(self):
        """The addresses of the requests the page made since the last call."""
        urls = []
        for entry in self.log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def screenshot(self):
        return base64.b64decode(self.command("GET", "/screenshot"))
