-- qob-lsp, the language server that reports what qoblist's own reader
-- reports, for every buffer of file type qob: one server for them all.
-- The qob-lsp installed beside these files (PREFIX/bin, for this file in
-- PREFIX/share/nvim/site/plugin), else the one on PATH; none, nothing.
-- Neovim 0.8 and later start it with vim.lsp.start, which finds a running
-- one itself; 0.7 (Debian 12) with vim.lsp.start_client.
local here = debug.getinfo(1, 'S').source:sub(2)
local program = vim.fn.fnamemodify(here, ':p:h:h:h:h:h') .. '/bin/qob-lsp'
if vim.fn.executable(program) ~= 1 then
  program = 'qob-lsp'
end

local client = nil

local function attach(args)
  if vim.fn.executable(program) ~= 1 then
    return
  end
  local buffer = args.buf
  local config = {
    name = 'qob-lsp',
    cmd = { program },
    root_dir = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(buffer), ':p:h'),
  }
  if vim.lsp.start then
    vim.lsp.start(config, { bufnr = buffer })
    return
  end
  if client == nil or vim.lsp.client_is_stopped(client) then
    client = vim.lsp.start_client(config)
  end
  if client ~= nil then
    vim.lsp.buf_attach_client(buffer, client)
  end
end

vim.api.nvim_create_autocmd('FileType', { pattern = 'qob', callback = attach })
