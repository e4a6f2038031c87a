"""A small client of Firefox's Marionette protocol, for the tests: enough to
open a page and run a script in it. Debian has Firefox ESR but no
geckodriver, which Selenium would need.

Each message is its length in decimal, a colon and a JSON array: a
command is [0, id, name, parameters], its answer [1, id, error, result].
"""

import json
import socket
import subprocess
import time
from pathlib import Path

# Firefox keeps to itself: every connection of its own goes to a port of
# this machine where nothing listens (the machine has no network).
PREFERENCES = {
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.no_proxies_on": "",
    "network.trr.mode": 5,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "app.update.auto": False,
    "app.update.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "extensions.update.enabled": False,
    "browser.search.update": False,
    "dom.push.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "browser.shell.checkDefaultBrowser": False,
}


class Firefox:
    """Headless Firefox with a new profile in `profile`, driven through
    Marionette on a port of this machine."""

    def __init__(self, binary, profile):
        profile = Path(profile)
        profile.mkdir(parents=True)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        preferences = dict(PREFERENCES, **{"marionette.port": port})
        (profile / "user.js").write_text(
            "".join(
                "user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v))
                for k, v in preferences.items()
            )
        )
        self._process = subprocess.Popen(
            [binary, "--headless", "--marionette", "--no-remote", "--profile", str(profile)],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        deadline = time.monotonic() + 60
        while True:
            try:
                self._socket = socket.create_connection(("127.0.0.1", port), timeout=60)
                break
            except OSError:
                if time.monotonic() > deadline or self._process.poll() is not None:
                    self._process.kill()
                    raise RuntimeError("Firefox did not start Marionette")
                time.sleep(0.2)
        self._buffer = b""
        self._id = 0
        self._read()  # the server's greeting
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {}}})

    def _read(self):
        while b":" not in self._buffer:
            self._receive()
        length, _, rest = self._buffer.partition(b":")
        self._buffer = rest
        while len(self._buffer) < int(length):
            self._receive()
        message, self._buffer = self._buffer[: int(length)], self._buffer[int(length) :]
        return json.loads(message)

    def _receive(self):
        chunk = self._socket.recv(1 << 16)
        if not chunk:
            raise RuntimeError("Firefox closed Marionette")
        self._buffer += chunk

    def command(self, name, parameters=None):
        self._id += 1
        message = json.dumps([0, self._id, name, parameters or {}]).encode()
        self._socket.sendall(str(len(message)).encode() + b":" + message)
        while True:
            kind, answer_id, error, result = self._read()
            if kind == 1 and answer_id == self._id:
                break
        if error:
            raise RuntimeError("%s: %s" % (name, error))
        return result

    def open(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def run(self, script, *arguments):
        """Runs the body of a function in the page and returns its value."""
        return self.command("WebDriver:ExecuteScript", {"script": script, "args": list(arguments)})[
            "value"
        ]

    def quit(self):
        try:
            self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
        except (OSError, RuntimeError):
            pass
        self._socket.close()
        try:
            self._process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
