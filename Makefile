# The two commands a fresh machine needs are `make run` and `make test`; both set up first.
SHELL := /bin/bash
.DEFAULT_GOAL := run
HOST_BUILD := build/host
JOBS ?= $(shell nproc)

.PHONY: run test setup editor host cli dev lint format bench clean

setup:
	@bash scripts/setup.sh

editor: setup
	npx vite build --config editor/vite.config.ts

# The command-line build's Node bundle; `npx ostrel` also rebuilds it by itself when stale.
cli: setup
	node scripts/cli/bundle.mjs

# The host embeds the built editor, so it is built after it.
host: editor
	cmake -S host -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(HOST_BUILD) -j $(JOBS)

run: host
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  exec $(HOST_BUILD)/ostrel; \
	else \
	  echo "No display: serving the browser edition instead."; \
	  exec node scripts/serve-editor.mjs; \
	fi

test: host
	node scripts/test-all.mjs

dev: setup
	npx vite --config editor/vite.config.ts --host 127.0.0.1

# The static checks `make test` also runs: types, Prettier, clang-format and ESLint (scripts/checks.mjs).
lint: setup
	node scripts/checks.mjs check

# Rewrites files to the checked style: ESLint's fixes, clang-format, Prettier.
format: setup
	node scripts/checks.mjs fix

bench: host
	OSTREL_BENCH=1 bash scripts/setup.sh
	bash bench/run-all.sh

clean:
	rm -rf build editor/dist
