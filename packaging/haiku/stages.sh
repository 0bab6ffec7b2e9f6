# Sourced by the Haiku build scripts: a long build names each stage as it
# starts and says how long it took, through the script's own say.
stageStart=0
stage() {
	say "$*"
	stageStart=$(date +%s)
}
stageDone() {
	say "  done in $(( $(date +%s) - stageStart )) s"
}
