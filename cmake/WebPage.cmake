# The web game as a folder of static files any web host can serve:
#   build/web/site/index.html      the start page (title, loading bar, messages)
#   build/web/site/runner.js/.wasm the game
#   build/web/site/runner.data     levels, tuning and the two fonts, packed
#   manifest, service worker and icons (installable, starts offline)
set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(WEB_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu fonts the game bakes are")

add_executable(runner web/web_main.cpp options.cpp play_session.cpp runtime.cpp)
target_include_directories(runner PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(runner PRIVATE content platform_web platform_openal platform_headless)
set_target_properties(runner PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR})
# The fonts live where FontAtlas::DefaultSources looks on the desktop.
target_link_options(runner PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_runner_state_json','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# Level or tuning edits repack the data.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET runner APPEND PROPERTY LINK_DEPENDS ${web_assets})

# The page around the game, copied next to it.
file(GLOB web_page CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
foreach(file ${web_page})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${WEB_SITE_DIR}/${name} COPYONLY)
endforeach()

# The home-screen icons, drawn by our own tool when it changes.
find_program(WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_custom_command(
  OUTPUT ${WEB_SITE_DIR}/icon-192.png ${WEB_SITE_DIR}/icon-512.png
  COMMAND ${WEB_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web_icon.py ${WEB_SITE_DIR} 192 512
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web_icon.py
  COMMENT "Drawing the home-screen icons")
add_custom_target(web_icons ALL DEPENDS ${WEB_SITE_DIR}/icon-192.png ${WEB_SITE_DIR}/icon-512.png)
