// Placeholder until this page is built; the route table already points here.
export default function AddPage() {
  return <h1>Add Questions</h1>;
}
