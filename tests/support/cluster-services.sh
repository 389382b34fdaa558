#!/usr/bin/env bash
# Starts (or stops) the real services the cluster tests talk to, all as root, on loopback
# only, with every file under one state folder:
#   munged with a generated key, a single-node Slurm (slurmctld + slurmd on this machine,
#   proctrack/linuxproc, task/none, no cgroups, no accounting), and an sshd on a loopback
#   port with a generated host key that lets in one generated client key.
# usage: cluster-services.sh start|stop STATE_DIR
# After start the folder holds slurm.conf, client_key, known_hosts and ssh_port. Start first
# stops whatever an earlier start in the same folder left running, so it can run twice.
set -euo pipefail
cmd=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"
state=$(cd "$state" && pwd)

stop_all() {
  local pidfile pid
  for pidfile in "$state"/sshd.pid "$state"/slurmd.pid "$state"/slurmctld.pid "$state"/munged.pid; do
    [ -f "$pidfile" ] || continue
    pid=$(cat "$pidfile" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
  done
}

# Jobs of this cluster go first, so no job step outlives its daemons.
cancel_jobs() {
  [ -f "$state/slurm.conf" ] && [ -f "$state/slurmctld.pid" ] || return 0
  SLURM_CONF=$state/slurm.conf timeout 10 scancel --full -u root 2>/dev/null || true
  for _ in $(seq 50); do
    [ -z "$(SLURM_CONF=$state/slurm.conf timeout 5 squeue -h 2>/dev/null)" ] && break
    sleep 0.2
  done
}

if [ "$cmd" = stop ]; then
  cancel_jobs
  stop_all
  exit 0
fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "cluster-services: needs root" >&2; exit 77; }
for prog in munged slurmctld slurmd sshd; do
  [ -x "/usr/sbin/$prog" ] || { echo "cluster-services: /usr/sbin/$prog missing" >&2; exit 77; }
done
cancel_jobs
stop_all

# Ports: free ones near a base that differs per state folder, so two folders do not clash.
base=$(( 20000 + $(printf '%s' "$state" | cksum | cut -d' ' -f1) % 20000 ))
free_port() {
  local p=$1
  while (echo >"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
  echo "$p"
}
ssh_port=$(free_port "$base")
ctld_port=$(free_port $((ssh_port + 1)))
slurmd_port=$(free_port $((ctld_port + 1)))

rm -rf "$state/ctld" "$state/spool" "$state/munge"
mkdir -p "$state/ctld" "$state/spool" "$state/munge" /run/sshd
chmod 700 "$state/munge"

# munge: a fresh key, its own socket.
dd if=/dev/urandom of="$state/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$state/munge/munge.key"
/usr/sbin/munged --force --key-file="$state/munge/munge.key" \
  --socket="$state/munge/munge.socket" --pid-file="$state/munged.pid" \
  --log-file="$state/munge/munged.log" --seed-file="$state/munge/munged.seed"

node=$(hostname -s)
cat >"$state/slurm.conf" <<CONF
ClusterName=scorchpadtest
SlurmctldHost=$node(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$state/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$state/ctld
SlurmdSpoolDir=$state/spool
SlurmctldPidFile=$state/slurmctld.pid
SlurmdPidFile=$state/slurmd.pid
SlurmctldLogFile=$state/slurmctld.log
SlurmdLogFile=$state/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
MinJobAge=600
SlurmdTimeout=30
InactiveLimit=0
KillWait=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=debug Nodes=$node Default=YES MaxTime=INFINITE OverSubscribe=YES State=UP
CONF
export SLURM_CONF=$state/slurm.conf
/usr/sbin/slurmctld -i
/usr/sbin/slurmd -N "$node"

# sshd: its own host key, one client key, loopback only; sessions find the test Slurm.
rm -f "$state/host_key" "$state/host_key.pub" "$state/client_key" "$state/client_key.pub"
ssh-keygen -q -t ed25519 -N '' -f "$state/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$state/client_key"
cp "$state/client_key.pub" "$state/authorized_keys"
chmod 600 "$state/authorized_keys"
cat >"$state/sshd_config" <<CONF
Port $ssh_port
ListenAddress 127.0.0.1
HostKey $state/host_key
PidFile $state/sshd.pid
AuthorizedKeysFile $state/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
UseDNS no
SetEnv SLURM_CONF=$state/slurm.conf
CONF
/usr/sbin/sshd -f "$state/sshd_config" -E "$state/sshd.log"
echo "[127.0.0.1]:$ssh_port $(cat "$state/host_key.pub")" >"$state/known_hosts"
echo "$ssh_port" >"$state/ssh_port"

# Ready when the node takes jobs and sshd answers.
for _ in $(seq 150); do
  if sinfo -h -o %t 2>/dev/null | grep -qE '^(idle|mix|alloc)' &&
     (echo >"/dev/tcp/127.0.0.1/$ssh_port") 2>/dev/null; then
    exit 0
  fi
  sleep 0.2
done
echo "cluster-services: Slurm or sshd did not come up; logs in $state" >&2
sinfo >&2 || true
exit 1
