// How the simulator is started: the serial program, or the MPI build under an MPI
// launcher with one process per mesh (or per MPI_PROCESS group) when the scenario has
// several meshes. Kept by the settings dialog; plain values here so the core can build the
// command without the toolkit.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

struct RunOptions {
  std::string serialCommand = "fds5";
  std::string mpiCommand = "fds5_mpi";
  std::string launcher = "mpiexec";
  int processes = 0;  // 0: as many as the meshes need
  bool useMpi = true;
};

// What the &MESH records ask for: the meshes and the MPI processes they are spread over
// (one per mesh, unless MPI_PROCESS groups them).
struct MeshPlan {
  int meshes = 0;
  int processes = 0;
};
MeshPlan ReadMeshPlan(std::string_view text);
MeshPlan ReadMeshPlanFromFile(const std::string& path);

// The processes a run uses: 1 for a serial run.
int ProcessCount(const RunOptions& options, const MeshPlan& plan);
// A run goes through MPI when it is chosen and the file has more than one mesh.
bool UsesMpi(const RunOptions& options, const MeshPlan& plan);

// The text of a display name read from a scenario file: kept when it is UTF-8, else read
// as GB18030 (the encoding of the editor's GBK files) and given as UTF-8.
std::string DisplayName(const std::string& bytes);

}  // namespace scenario
