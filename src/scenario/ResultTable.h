// The simulator's result tables (CHID_hrr.csv, CHID_devc.csv and its other CHID_*.csv
// files), read while the run writes them. The simulator opens such a file, writes two
// header rows (the units, then the column names; device names in double quotes) and then
// one row of numbers per output step, each in the Fortran form ES15.7E3 with a comma after
// it. The table reads only what was appended since the last look, in bounded pieces: a
// row still being written waits for its line end, a header not yet whole waits too, and a
// file that a new run rewrites is read again from its start.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/AppendedText.h"

namespace scenario {

struct ResultColumn {
  std::string name;  // as the file has it (GBK or UTF-8 bytes), quotes removed
  std::string unit;  // e.g. "kW", "C", "kg/s"
  std::vector<double> values;
};

class ResultTable {
 public:
  static constexpr std::size_t kReadChunk = 1 << 20;

  explicit ResultTable(std::string path = {});

  struct Update {
    bool restarted = false;      // the file was replaced or cut: every row read is void
    bool headerChanged = false;  // the columns are new (first read or after a restart)
    std::size_t rowsAdded = 0;
  };
  // Reads at most `maxBytes` of what was appended.
  Update Poll(std::size_t maxBytes = kReadChunk);
  bool MoreToRead() const { return m_tail.MoreToRead(); }

  const std::string& Path() const { return m_tail.Path(); }
  bool Exists() const { return m_bExists; }
  bool HasHeader() const { return m_headerRows >= 2; }
  // Column 0 is the time in seconds.
  const std::vector<ResultColumn>& Columns() const { return m_columns; }
  std::size_t Rows() const { return m_columns.empty() ? 0 : m_columns[0].values.size(); }
  // Rows that were not numbers where numbers belong; they are left out.
  std::size_t BadRows() const { return m_badRows; }
  // Why the file cannot be read (UTF-8, for the user); empty when it can.
  const std::string& Problem() const { return m_problem; }
  // Counts the restarts, so a view knows when to drop what it drew.
  unsigned Generation() const { return m_generation; }

  // The fields of one line: split at commas, blanks around them and surrounding double
  // quotes removed.
  static std::vector<std::string_view> SplitFields(std::string_view line);
  // A number as the simulator writes it ("  1.2345670E+002", "-3.5D-01"); false for
  // anything else. Fortran's overflow stars read as not-a-number.
  static bool ParseValue(std::string_view field, double& out);

 private:
  void Clear();
  void TakeLine(std::string_view line, Update& update);

  FileTail m_tail;
  LineSplitter m_lines;
  bool m_bExists = false;
  int m_headerRows = 0;
  std::vector<std::string> m_units;
  std::vector<ResultColumn> m_columns;
  std::vector<double> m_row;
  std::size_t m_badRows = 0;
  std::string m_problem;
  unsigned m_generation = 0;
};

// The result tables of a job that the simulator writes, beside its CHID.out: CHID_hrr.csv
// first, CHID_devc.csv second, then every other CHID_*.csv in name order.
std::vector<std::string> ResultTablePaths(const std::string& folder, const std::string& chid);

// A unit and the quantity it measures, for an axis title: "kW" gives "热释放速率 kW",
// "C" gives "温度 °C"; an unknown unit stands alone.
std::string UnitDisplay(std::string_view unit);
std::string AxisTitle(std::string_view unit);

// Bytes of a name from a result table as UTF-8: UTF-8 stays, anything else is read as GBK
// (the code page the input file was written in).
std::string ResultTextToUtf8(std::string_view bytes);

}  // namespace scenario
