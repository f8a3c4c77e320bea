# The web pages in a real browser, as one test of the native build: the
# web build (preset web), then Debian's Chromium driven by puppeteer-core,
# comparing the pages' pictures with this build's simulator. Skipped when
# emscripten or Chromium is not installed.
add_test(NAME WebPages.InChromium
         COMMAND ${PROJECT_SOURCE_DIR}/tests/web/run.sh $<TARGET_FILE:vortenix-sim>)
set_tests_properties(WebPages.InChromium PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
