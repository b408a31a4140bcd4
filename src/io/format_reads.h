// The reads of the formats the reader table lists, one in each format's own file.
#pragma once

#include <string_view>

#include "io/measurement.h"
#include "io/raw_readings.h"

namespace vorlane::io {

Measurement ReadRawDataFormat(std::string_view text, const ReadRequest& request);
Measurement ReadGoniometerExport(std::string_view text, const ReadRequest& request);
Measurement ReadOpenTable(std::string_view text, const ReadRequest& request);
Measurement ReadMeasurementSetFormat(std::string_view text, const ReadRequest& request);
Measurement ReadCorrelatorFormat(std::string_view text, const ReadRequest& request);

// The raw data file's text as values, with what the reader needs to say about it.
RawReadings ParseRawDataText(std::string_view text, const std::string& label);

}  // namespace vorlane::io
