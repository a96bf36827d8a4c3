#!/usr/bin/python3
"""The web build in a real headless browser (Chromium through WebDriver, on a
loopback server this test starts and stops): START tapped with a touch
action, her shift following a drag, the good bot winning level 1 and the
next visit's menu showing "Level 2" and the stored coins, stored garbage
giving defaults while it stays in storage, and a phone's safe-area insets
(CSS env()) keeping the coin counter out of the notch.

    /usr/bin/python3 tests/web/browser_test.py [build/web/site]
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.actions.pointer_input import PointerInput  # noqa: E402
from selenium.webdriver.common.actions import interaction  # noqa: E402

SITE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", "..", "build", "web", "site"))
WIDTH, HEIGHT = 360, 640  # CSS pixels; at pixel ratio 2 the game draws 720x1280
BOT_WIDTH, BOT_HEIGHT = 180, 320


def wait_for(driver, predicate, seconds, what):
    end = time.time() + seconds
    state = {}
    while time.time() < end:
        state = driver.execute_script("return window.runnerState()")
        if predicate(state):
            return state
        time.sleep(0.1)
    raise AssertionError("%s: not within %d s; last state %s" % (what, seconds, state))


def touch(driver):
    return ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))


def tap(driver, x, y):
    a = touch(driver)
    a.pointer_action.move_to_location(x, y).pointer_down().pause(0.1).pointer_up()
    a.perform()


def drag(driver, x0, y, dx, steps=8):
    a = touch(driver)
    p = a.pointer_action
    p.move_to_location(x0, y).pointer_down()
    for i in range(1, steps + 1):
        p.move_to_location(int(x0 + dx * i / steps), y).pause(0.03)
    p.pause(0.3).pointer_up()
    a.perform()


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(SITE, "runner.wasm")):
            raise unittest.SkipTest("no web build in " + SITE + " (bash scripts/web --build-only)")
        cls._server = browser.serve(SITE)
        cls.base = cls._server.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls._server.__exit__(None, None, None)

    def open(self, driver, query=""):
        return self.open_at(driver, self.base + query)

    def test_touch_starts_and_steers(self):
        with browser.chromium(WIDTH, HEIGHT, 2.0, mobile=True) as d:
            menu = self.open(d, "?reset-progress&mute")
            self.assertIn("Level 1", menu["texts"])
            self.assertIn("START", menu["texts"])
            self.assertEqual(menu["width"], 720, "the canvas draws at the device pixel ratio")

            # START sits in the lower part of the screen (see the menu screenshots).
            tap(d, WIDTH // 2, int(HEIGHT * 0.77))
            wait_for(d, lambda s: s.get("ui") == "Play", 10, "play after tapping START")
            drag(d, int(WIDTH * 0.7), int(HEIGHT * 0.6), -int(WIDTH * 0.4))
            left = wait_for(d, lambda s: s["shift"] < -0.2, 5, "her shift after a drag to the left")
            drag(d, int(WIDTH * 0.2), int(HEIGHT * 0.6), int(WIDTH * 0.7))
            right = wait_for(d, lambda s: s["shift"] > left["shift"] + 0.3, 5, "her shift after a drag to the right")
            self.assertGreater(right["shift"], left["shift"])

    def test_the_good_bot_wins_level_1_and_a_reload_shows_level_2(self):
        # A small page: the bot needs no pixels, and a software GPU on a busy
        # machine draws it several times faster. The wait is in wall time;
        # the game's clock runs in real time as long as frames stay under 1/3 s.
        with browser.chromium(BOT_WIDTH, BOT_HEIGHT, 1.0, mobile=True) as d:
            d.get(self.base + "?autoplay=good&levels=1&reset-progress&mute")
            wait_for(d, lambda s: s.get("ended"), 600, "the good bot ending level 1")
            stored = d.execute_script("return {level: localStorage.getItem('PassedLevelsCount'),"
                                      " coins: localStorage.getItem('TotalCoinsCount')}")
            self.assertEqual(stored["level"], "2")
            coins = int(stored["coins"])
            self.assertGreater(coins, 0)

            again = self.open(d, "?mute")
            self.assertIn("Level 2", again["texts"])
            self.assertIn(str(coins), again["texts"])
            self.assertEqual(again["totalCoins"], coins)

    def test_garbage_in_storage_gives_defaults_and_stays(self):
        with browser.chromium(WIDTH, HEIGHT, 2.0, mobile=True) as d:
            d.get(self.base + "manifest.webmanifest")  # same origin, no game running
            d.execute_script("localStorage.clear();"
                             "localStorage.setItem('PassedLevelsCount', 'lots');"
                             "localStorage.setItem('TotalCoinsCount', '12abc');")
            menu = self.open(d, "?mute")
            self.assertIn("Level 1", menu["texts"])
            self.assertEqual(menu["totalCoins"], 0)
            kept = d.execute_script("return [localStorage.getItem('PassedLevelsCount'),"
                                    " localStorage.getItem('TotalCoinsCount')]")
            self.assertEqual(kept, ["lots", "12abc"])
            log = " ".join(e["message"] for e in d.get_log("browser"))
            self.assertIn("PassedLevelsCount", log)
            self.assertIn("lots", log)

    def test_second_visit_starts_without_network(self):
        with browser.chromium(WIDTH, HEIGHT, 2.0, mobile=True) as d:
            with browser.serve(SITE) as base:
                d.get(base + "?mute")
                wait_for(d, lambda s: s.get("ready"), 60, "the first visit")
                cached = """
                    const done = arguments[arguments.length - 1];
                    const check = () => caches.match('runner.wasm').then((r) => r && navigator.serviceWorker.controller
                        ? done(true) : setTimeout(check, 200));
                    check();"""
                d.set_script_timeout(60)
                self.assertTrue(d.execute_async_script(cached))
            # The server is gone: only the service worker's cache can answer.
            menu = self.open_at(d, base + "?mute")
            self.assertIn("START", menu["texts"])
            self.assertTrue(d.execute_script("return navigator.serviceWorker.controller !== null"))

    def test_safe_area_insets_reach_the_ui(self):
        # A 1080x2340 phone (360x780 CSS pixels at ratio 3) with a notch and
        # a home bar, set through Chromium's override of env(safe-area-inset-*).
        tops = {}
        for notch in (False, True):
            with browser.chromium(360, 780, 3.0, mobile=True) as d:
                if notch:
                    d.execute_cdp_cmd("Emulation.setSafeAreaInsetsOverride",
                                      {"insets": {"top": 60, "bottom": 34, "left": 0, "right": 0}})
                menu = self.open(d, "?reset-progress&mute")
                self.assertEqual((menu["width"], menu["height"]), (1080, 2340))
                self.assertEqual(menu["safeInsets"], [0, 180, 0, 102] if notch else [0, 0, 0, 0])
                x, y, w, h = menu["coinsRect"]
                tops[notch] = y + h
        self.assertLessEqual(tops[True], 2340 - 180, "the coin counter reaches into the notch")
        self.assertLess(tops[True], tops[False] - 30, "the notch did not move the coin counter")

    def open_at(self, driver, address):
        driver.get(address)
        return wait_for(driver, lambda s: s.get("ready") and s.get("ui") == "MainMenu", 60, "main menu of " + address)


if __name__ == "__main__":
    unittest.main(verbosity=2)
