# Every unit suite, once, for both builds: its sources, the libraries it
# links, what it needs built first, and where it runs. A suite runs on Linux
# and, cross-built, under Wine, unless it says LINUX_ONLY or WINDOWS_ONLY
# and why; QT suites need the Qt build (kelbrin_suite in CMakeLists.txt).

kelbrin_suite(runtime_tests SOURCES runtime_values_test.cpp LIBS runtime_values)

kelbrin_suite(engine_tests SOURCES engine_formulas_test.cpp engine_run_test.cpp LIBS engine)

kelbrin_suite(iec_tests SOURCES iec_if97_test.cpp iec_sizing_test.cpp iec_docs_test.cpp LIBS iec
  DEFINES KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

kelbrin_suite(text_tests SOURCES text_quoting_test.cpp text_messages_test.cpp text_utf16_test.cpp LIBS text
  MESSAGES)

kelbrin_suite(cli_tests SOURCES cli_options_test.cpp cli_help_test.cpp LIBS cli)

kelbrin_suite(sheets_tests SOURCES sheets_csv_test.cpp sheets_encoding_test.cpp sheets_formula_guard_test.cpp sheets_number_format_test.cpp
  sheets_xlsx_writer_test.cpp LIBS sheets)

# The worksheet's scanner against expat, through the layer's private headers.
find_package(EXPAT REQUIRED)
kelbrin_suite(sheets_scanner_tests SOURCES sheets_scanner_test.cpp LIBS sheets EXPAT::EXPAT)
if(TARGET sheets_scanner_tests)
  target_include_directories(sheets_scanner_tests PRIVATE ${PROJECT_SOURCE_DIR}/sheets)
endif()

kelbrin_suite(batch_tests
  SOURCES batch_schedule_test.cpp batch_run_test.cpp batch_checks_test.cpp batch_typed_input_test.cpp
          batch_model_table_test.cpp batch_header_units_test.cpp batch_output_headers_test.cpp batch_xlsx_test.cpp
          batch_iec_check_test.cpp
  LIBS batch
  DEFINES KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}" KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  DEPENDS sample_catalogue)

kelbrin_suite(report_tests SOURCES report_dates_test.cpp LIBS report)

# The valve catalogue and kelbrin-catalogue. The sample catalogue must be in the
# build tree, where the tests look for it as the program does.
kelbrin_suite(catalogue_tests
  SOURCES catalogue_test.cpp catalogue_test_files.cpp catalogue_test_csv.cpp catalogue_test_build.cpp
          catalogue_test_inverse.cpp catalogue_access_test.cpp catalogue_check_test.cpp catalogue_test_rows.cpp
  LIBS catalogue catalogue_tool runtime_values SQLite::SQLite3
  DEFINES KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELBRIN_CATALOGUE_TOOL="$<TARGET_FILE:kelbrin-catalogue>"
          KELBRIN_BATCH_TOOL="$<TARGET_FILE:kelbrin-batch>" KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}"
          KELBRIN_ACCESS_FILES="${access_dir}" KELBRIN_WRITER_FIXTURES="${KELBRIN_ACCESS_FIXTURES}"
  DEPENDS sample_catalogue kelbrin-catalogue kelbrin-batch catalogue_access_files access_fixtures
  LINUX_ONLY "POSIX processes, FIFOs and file modes, and the Access files of the Linux fixture writer")

# The Access reader's sandbox, shown on a program that enters it as the reader does.
kelbrin_suite(access_reader_sandbox_tests SOURCES access_reader_sandbox_test.cpp
  LIBS access_reader_platform  # its limits
  DEFINES KELBRIN_SANDBOX_PROBE="$<TARGET_FILE:reader_sandbox_probe>"
          KELBRIN_ACCESS_READER="$<TARGET_FILE:kelbrin-access-reader>" $<$<BOOL:${KELBRIN_SANITIZE}>:KELBRIN_SANITIZED>
  DEPENDS reader_sandbox_probe kelbrin-access-reader
  LINUX_ONLY "the POSIX reader's sandbox; the Windows reader's job has its cases in windows_cases.sh")

kelbrin_suite(catalogue_untouched_tests SOURCES catalogue_untouched_test.cpp
  LIBS catalogue runtime SQLite::SQLite3
  DEFINES KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}" KELBRIN_ACCESS_FILES="${access_dir}"
          KELBRIN_CATALOGUE_TOOL="$<TARGET_FILE:kelbrin-catalogue>"
  DEPENDS catalogue_access_files kelbrin-catalogue
  LINUX_ONLY "a second POSIX process holding the file, and the Access files of the Linux fixture writer")

# Both command-line tools run as a careless or hostile user would; the bounds
# they state come from the constants that set them.
kelbrin_suite(tools_fail_well_tests SOURCES tools_fail_well_test.cpp
  LIBS cli sheets catalogue
  DEFINES KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELBRIN_BATCH_TOOL="$<TARGET_FILE:kelbrin-batch>"
          KELBRIN_CATALOGUE_TOOL="$<TARGET_FILE:kelbrin-catalogue>" KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}"
          KELBRIN_ACCESS_FILES="${access_dir}" $<$<BOOL:${KELBRIN_SANITIZE}>:KELBRIN_SANITIZED>
  DEPENDS kelbrin-batch kelbrin-catalogue sample_catalogue catalogue_access_files
  LINUX_ONLY "runs the Linux tools; scripts/windows/tests runs it on the .exe files")

# The window written once: its layout as data and its behaviour on the plain
# toolkit, in every build. The same behaviour cases run on Qt and Win32 below.
kelbrin_suite(window_plain_tests PREFIX plain.
  SOURCES window_layout_table_test.cpp window_behaviour_cases.cpp window_ui_plain.cpp window_order_test.cpp
          window_builder_test.cpp
  LIBS window runtime_plain SQLite::SQLite3)
# The design institute's schedule is read from a workbook that openpyxl makes.
kelbrin_suite(batch_window_plain_tests PREFIX plain. SOURCES batch_exactness_test.cpp window_ui_plain.cpp
  LIBS batch window runtime_plain
  DEFINES KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}" KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
          KELBRIN_PYTHON="${KELBRIN_SYSTEM_PYTHON}"
  DEPENDS sample_catalogue
  LINUX_ONLY "runs the system's Python (openpyxl) to make its workbook")

kelbrin_suite(runtime_control_tests QT SOURCES runtime_controls_test.cpp LIBS runtime_qt Qt6::Test
  LINUX_ONLY "the Qt toolkit")

# The batch front end against the real window.
kelbrin_suite(batch_window_tests QT PREFIX qt. SOURCES batch_exactness_test.cpp window_ui_qt.cpp
  LIBS batch window runtime_qt Qt6::Test
  DEFINES KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}" KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
          KELBRIN_PYTHON="${KELBRIN_SYSTEM_PYTHON}"
  DEPENDS sample_catalogue
  LINUX_ONLY "the Qt toolkit")

# The main window, offscreen.
kelbrin_suite(window_tests QT PREFIX qt.
  SOURCES window_behaviour_cases.cpp window_ui_qt.cpp window_layout_test.cpp window_focus_test.cpp
          window_qt_test.cpp
  LIBS window runtime_qt Qt6::Test SQLite::SQLite3
  LINUX_ONLY "the Qt toolkit")

# Every caption and figure visible in the real fonts (and, under Xvfb at four
# scale factors, window_fit_scaled).
kelbrin_suite(window_fit_tests QT SOURCES window_fit_test.cpp LIBS window runtime_qt Qt6::Test
  DEFINES KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}"
  DEPENDS sample_catalogue
  LINUX_ONLY "the Qt toolkit")

# The window's behaviour cases on the real Win32 controls, in this process.
# One process for the suite: the windows share one Wine desktop, where a
# window opening in a parallel test takes the focus the cases follow, and a
# Wine process and its desktop for each case would cost a second apiece.
# kelbrin.exe's manifest goes in, so that the suite meets the same controls
# (Common Controls 6, themed) and the same DPI awareness as the program.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/window_win32_tests.rc "1 24 \"${PROJECT_SOURCE_DIR}/app/kelbrin.manifest\"\n")
kelbrin_suite(window_win32_tests ONE_PROCESS
  SOURCES window_behaviour_cases.cpp window_ui_win32.cpp window_win32_test.cpp
          ${CMAKE_CURRENT_BINARY_DIR}/window_win32_tests.rc
  LIBS window runtime_win32
  PROPERTIES RESOURCE_LOCK wine_desktop TIMEOUT 300
  WINDOWS_ONLY "the Win32 toolkit")

# The schedule window: its cases on the plain toolkit here, on Win32 and Qt below.
kelbrin_suite(schedule_window_plain_tests PREFIX plain.
  SOURCES schedule_window_cases.cpp schedule_window_ui_plain.cpp
  LIBS schedule_window runtime_plain
  DEFINES KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}" KELBRIN_PYTHON="${KELBRIN_SYSTEM_PYTHON}"
          KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELBRIN_BUILT_FONTS="${CMAKE_BINARY_DIR}/${KELBRIN_FONT_DIR}"
          KELBRIN_BATCH_TOOL="$<TARGET_FILE:kelbrin-batch>"
  DEPENDS sample_catalogue report_fonts kelbrin-batch)
# And on the real Win32 controls, in one process for the reasons above.
kelbrin_suite(schedule_window_win32_tests ONE_PROCESS
  SOURCES schedule_window_cases.cpp schedule_window_ui_win32.cpp
          ${CMAKE_CURRENT_BINARY_DIR}/window_win32_tests.rc
  LIBS schedule_window runtime_win32
  DEFINES KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}" KELBRIN_PYTHON="${KELBRIN_SYSTEM_PYTHON}"
          KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELBRIN_BUILT_FONTS="${CMAKE_BINARY_DIR}/${KELBRIN_FONT_DIR}"
          KELBRIN_BATCH_TOOL="$<TARGET_FILE:kelbrin-batch>"
  DEPENDS sample_catalogue report_fonts kelbrin-batch
  PROPERTIES RESOURCE_LOCK wine_desktop TIMEOUT 300
  WINDOWS_ONLY "the Win32 toolkit")
kelbrin_suite(schedule_window_tests QT PREFIX qt.
  SOURCES schedule_window_cases.cpp schedule_window_ui_qt.cpp
  LIBS schedule_window runtime_qt Qt6::Test
  DEFINES KELBRIN_SAMPLE_CATALOGUE="${KELBRIN_SAMPLE_CATALOGUE}" KELBRIN_PYTHON="${KELBRIN_SYSTEM_PYTHON}"
          KELBRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELBRIN_BUILT_FONTS="${CMAKE_BINARY_DIR}/${KELBRIN_FONT_DIR}"
          KELBRIN_BATCH_TOOL="$<TARGET_FILE:kelbrin-batch>"
  DEPENDS sample_catalogue report_fonts kelbrin-batch
  LINUX_ONLY "the Qt toolkit")
