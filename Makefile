# The two commands a fresh machine needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
EXAMPLE ?= $(BUILD)/examples/tunnel.fez

.PHONY: deps configure build run test bench sanitize clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -f "$(EXAMPLE)" ]; then \
		exec $(BUILD)/lumiscope "$(EXAMPLE)"; \
	else \
		exec $(BUILD)/lumiscope; \
	fi

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600

bench: build
	@for b in $(BUILD)/bench/bench_*; do \
		[ -x "$$b" ] || continue; \
		echo "== $$b"; "$$b" || exit 1; \
	done

# Clang with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize: the program,
# the tests and the fuzz target, every test and a short fuzz run (not part of `make test`).
sanitize: deps
	@JOBS=3 bash scripts/sanitize.sh

clean:
	rm -rf $(BUILD)
