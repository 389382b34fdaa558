# Installing as Linux software is installed: the program in bin/, its data in
# share/scorchpad/, and the desktop's own places for the menu entry, icon, file type and
# software-centre description. scripts/package.sh makes a Debian package of the same.
include(GNUInstallDirs)

set(SCORCHPAD_ID org.scorchpad.Scorchpad)
install(TARGETS scorchpad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/funcs.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/scorchpad)
# The toolkit's Chinese texts for its dialogs, so the program speaks Chinese also where
# the system's translations are not installed.
find_file(SCORCHPAD_QT_ZH qtbase_zh_CN.qm
          PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS} /usr/share/qt6/translations
          NO_DEFAULT_PATH)
if(SCORCHPAD_QT_ZH)
  install(FILES ${SCORCHPAD_QT_ZH} DESTINATION ${CMAKE_INSTALL_DATADIR}/scorchpad/translations)
endif()
install(FILES data/desktop/${SCORCHPAD_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/desktop/scorchpad.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/desktop/scorchpad-48.png RENAME scorchpad.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES data/desktop/scorchpad-mime.xml RENAME scorchpad.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
configure_file(data/desktop/${SCORCHPAD_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/${SCORCHPAD_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${SCORCHPAD_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package (cpack -G DEB). Its dependencies come from dpkg-shlibdeps on the
# program; the fonts that show the Chinese texts are a recommendation.
set(CPACK_PACKAGE_NAME scorchpad)
set(CPACK_PACKAGE_VENDOR "The Scorchpad authors")
set(CPACK_PACKAGE_CONTACT "Scorchpad maintainers <maintainers@scorchpad.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for FDS 5 fire scenario files")
# Debian wants the lines of the long description shorter than 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Scorchpad edits the scenario files of FDS 5, the Fire Dynamics Simulator:
it colours namelist records, completes parameter templates, checks a
scenario before a long run, prints, and starts the simulator and Smokeview
on the file. Files in GBK, UTF-8 and UTF-16 are written back in the
encoding they came in. The user interface is Chinese.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_GENERATOR DEB)
# Debian's documents for every package: the copyright and a compressed changelog; the
# manual page compressed too.
configure_file(data/desktop/changelog.Debian ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
foreach(plain ${CMAKE_BINARY_DIR}/changelog.Debian ${CMAKE_SOURCE_DIR}/data/desktop/scorchpad.1)
  get_filename_component(leaf ${plain} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${leaf}.gz
    COMMAND gzip -9nc ${plain} > ${CMAKE_BINARY_DIR}/${leaf}.gz DEPENDS ${plain})
  list(APPEND gzipped ${CMAKE_BINARY_DIR}/${leaf}.gz)
endforeach()
add_custom_target(scorchpad_gzipped ALL DEPENDS ${gzipped})
install(FILES data/desktop/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/scorchpad)
install(FILES ${CMAKE_BINARY_DIR}/scorchpad.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(CPack)

if(SCORCHPAD_TESTS)
  # The package made from this build, unpacked and run; and lintian's verdict on it.
  foreach(what install lintian)
    add_test(NAME package.deb_${what}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/deb_test.sh
                     ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${what})
  endforeach()
endif()
