// Creates a project from a template in browser storage through the hub, as a user does, and waits
// for the editor (the benchmarks' copy of the end-to-end tests' helper, which is TypeScript).
export async function createBrowserProject(page, template, name) {
  await page.getByRole('button', { name: new RegExp(template) }).click();
  const create = page.getByRole('dialog', { name: 'New Project' });
  await create.getByLabel('Browser Storage').check();
  await create.getByRole('textbox').fill(name);
  await create.getByRole('button', { name: 'Create Project' }).click();
  await page.getByRole('button', { name: 'Main menu' }).waitFor();
}
