# The web pages in a real browser, as one test of the native build: the
# web build (preset web), then Debian's Chromium driven by puppeteer-core,
# comparing the pages' pictures with this build's simulator. Skipped when
# emscripten or Chromium is not installed.
add_test(NAME WebPages.InChromium
         COMMAND ${PROJECT_SOURCE_DIR}/tests/web/run.sh $<TARGET_FILE:vortenix-sim>)
# Alone: the browser's processes would take the cores that the timed tests
# of the window and the terminal count on.
set_tests_properties(WebPages.InChromium PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 RUN_SERIAL TRUE)
