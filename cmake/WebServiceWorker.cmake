# Run as a script by the web build: writes the service worker from its template, its version the
# digest of the files it keeps, so that any change to them makes a new worker.
#
#   cmake -DTEMPLATE=web/sw.js -DOUTPUT=site/sw.js "-DFILES=a;b;..." -P WebServiceWorker.cmake

foreach(var TEMPLATE OUTPUT FILES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "WebServiceWorker.cmake: ${var} is not set")
    endif()
endforeach()

set(digests "")
foreach(file ${FILES})
    file(SHA256 "${file}" digest)
    string(APPEND digests "${digest}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 PWO_SITE_VERSION)
configure_file("${TEMPLATE}" "${OUTPUT}.tmp" @ONLY)
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
