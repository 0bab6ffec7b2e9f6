# Sourced by the Haiku build scripts: where long builds and unpacked sources
# are kept between runs, outside the checkout.
tandemix_cache_dir() {
	if [ -n "${TANDEMIX_CACHE:-}" ]; then
		echo "$TANDEMIX_CACHE"
	elif mkdir -p /var/cache/tandemix 2>/dev/null && [ -w /var/cache/tandemix ]; then
		echo /var/cache/tandemix
	else
		echo "${XDG_CACHE_HOME:-$HOME/.cache}/tandemix"
	fi
}
