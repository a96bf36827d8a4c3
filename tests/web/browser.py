"""Headless Chromium through WebDriver on a loopback server of the built site:
shared by the browser test and the web benchmark."""
import contextlib
import functools
import http.server
import os
import shutil
import socketserver
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(site_dir):
    """Serves site_dir on 127.0.0.1 on a free port; yields the base address."""
    handler = functools.partial(_QuietHandler, directory=site_dir)
    socketserver.TCPServer.allow_reuse_address = True
    with socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler) as server:
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            yield "http://127.0.0.1:%d/" % server.server_address[1]
        finally:
            server.shutdown()


def chromium_options(width, height, pixel_ratio=1.0, mobile=False):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ("--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--no-default-browser-check", "--autoplay-policy=user-gesture-required",
                "--window-size=%d,%d" % (width, height)):
        options.add_argument(arg)
    # Chromium's sandbox cannot start as root (CI runs as root); anyone else keeps it.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": width, "height": height, "pixelRatio": pixel_ratio, "touch": True, "mobile": mobile}})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return options


@contextlib.contextmanager
def chromium(width=720, height=1280, pixel_ratio=1.0, mobile=False):
    """A fresh headless Chromium (its own profile folder, removed after)."""
    profile = tempfile.mkdtemp(prefix="runner-chromium-")
    options = chromium_options(width, height, pixel_ratio, mobile)
    options.add_argument("--user-data-dir=" + profile)
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
