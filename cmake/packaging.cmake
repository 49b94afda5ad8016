# What `cpack -G DEB` puts in timetable-server_<version>_<arch>.deb: the server, what it serves
# and reads, the database scripts, and its service, rotation and deployment files.
# docs/operations.md ("Running in production") tells the administrator's part; the package carries
# it with the other documents, so that the units' Documentation= leads to it on the machine.

set(TIMETABLE_SHARE_DIR share/timetable-server)
set(TIMETABLE_LIB_DIR lib/timetable-server)

install(TARGETS timetable-server RUNTIME DESTINATION bin)
install(DIRECTORY html static input DESTINATION ${TIMETABLE_SHARE_DIR})
install(FILES models.txt DESTINATION ${TIMETABLE_SHARE_DIR})
install(FILES db/schema.sql db/demo.sql DESTINATION ${TIMETABLE_SHARE_DIR}/db)
install(DIRECTORY db/migrations DESTINATION ${TIMETABLE_SHARE_DIR}/db)
install(PROGRAMS deploy/prepare-state DESTINATION ${TIMETABLE_LIB_DIR})
install(PROGRAMS deploy/backup.sh DESTINATION ${TIMETABLE_SHARE_DIR}/deploy)
install(FILES deploy/nginx/timetable-server.conf DESTINATION ${TIMETABLE_SHARE_DIR}/deploy/nginx)
install(FILES README.md DESTINATION share/doc/timetable-server)
install(DIRECTORY docs DESTINATION share/doc/timetable-server FILES_MATCHING PATTERN "*.md")
# Debian keeps units of packages in /lib/systemd/system and configuration in /etc, whatever the
# install prefix is.
install(FILES deploy/systemd/timetable-server.service deploy/systemd/timetable-server.socket
  DESTINATION /lib/systemd/system)
install(FILES deploy/logrotate/timetable-server DESTINATION /etc/logrotate.d)
# Holds the database password: no one but root reads it until postinst hands it to the service's
# group.
install(FILES deploy/env DESTINATION /etc/timetable-server PERMISSIONS OWNER_READ OWNER_WRITE)

set(CPACK_PACKAGE_NAME timetable-server)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Timetable office <timetable@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "College timetable office web server")
set(CPACK_PACKAGE_DESCRIPTION
    "The office's pages, a JSON API over its MariaDB database, and the week's timetable generator.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
# The libraries' package names come from the binary itself (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mariadb-client, logrotate")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mariadb-server, nginx")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/deploy/debian/postinst
    ${PROJECT_SOURCE_DIR}/deploy/debian/prerm
    ${PROJECT_SOURCE_DIR}/deploy/debian/postrm
    ${PROJECT_SOURCE_DIR}/deploy/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
